; The smallest NSIS installer of the Glyphix icon editor: it copies glyphed.exe
; and glyphassoc.exe into the editor's folder, associates the editor's file
; types once the files are in place, and gives them back before the files are
; removed.
;
; Build it with makensis 3 from the folder that holds the two programs and
; this file:
;   32-bit: makensis glyphed.nsi
;   64-bit: makensis -DWIN64 glyphed.nsi
; Run it silently with /S; its uninstaller with /S too.

Unicode true
!include LogicLib.nsh

!ifdef WIN64
  Target amd64-unicode
  !define PROGRAM_FILES "$PROGRAMFILES64"
!else
  Target x86-unicode
  !define PROGRAM_FILES "$PROGRAMFILES"
!endif
!ifndef OUTFILE
  !define OUTFILE "glyphed-setup.exe"
!endif

!define EDITOR "Glyphix Editor"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\GlyphixEditor"
; The details of a silent install are shown nowhere: what glyphassoc.exe
; reports goes to this file as well.
!define SETUP_LOG "$TEMP\Glyphix Editor setup.log"

Name "${EDITOR}"
OutFile "${OUTFILE}"
InstallDir "${PROGRAM_FILES}\${EDITOR}"
RequestExecutionLevel admin
ShowInstDetails show
ShowUninstDetails show

Var exitCode

; Writes a line into the details and into the setup log.
!macro DefineReport prefix
  Function ${prefix}Report
    Exch $R0
    Push $R1
    DetailPrint $R0
    FileOpen $R1 "${SETUP_LOG}" a
    ${IfNot} ${Errors}
      FileSeek $R1 0 END
      FileWrite $R1 "$R0$\r$\n"
      FileClose $R1
    ${EndIf}
    Pop $R1
    Pop $R0
  FunctionEnd
!macroend
!insertmacro DefineReport ""
!insertmacro DefineReport "un."

; Runs glyphassoc.exe and reads its exit code. 0: every type is done. 1: some
; type could not be changed (a key the installer may not write); the others
; are done, and running the same setup again once the cause is gone finishes
; them: reported, and the setup goes on. 2 (the request could not be read),
; any other code, or a program that did not start: reported, and the setup
; stops.
!macro RunGlyphassoc prefix options done
  ClearErrors
  ExecWait '"$INSTDIR\glyphassoc.exe" ${options}' $exitCode
  ${If} ${Errors}
    Push "glyphassoc.exe could not be started: the file types were not ${done}."
    Call ${prefix}Report
    Abort
  ${ElseIf} $exitCode = 1
    Push "Some file types could not be ${done} (glyphassoc.exe exit code 1)."
    Call ${prefix}Report
  ${ElseIf} $exitCode <> 0
    Push "The file types were not ${done} (glyphassoc.exe exit code $exitCode)."
    Call ${prefix}Report
    Abort
  ${EndIf}
!macroend

Function .onInit
  !ifdef WIN64
    SetRegView 64
  !endif
FunctionEnd

Function un.onInit
  !ifdef WIN64
    SetRegView 64
  !endif
FunctionEnd

Section "Install"
  SetOutPath "$INSTDIR"
  File "glyphed.exe"
  File "glyphassoc.exe"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${EDITOR}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ; after the files are copied
  !insertmacro RunGlyphassoc "" "/ASSOCIATE" "associated"
SectionEnd

Section "Uninstall"
  ; before the files are removed
  !insertmacro RunGlyphassoc "un." "/RELEASE" "released"
  Delete "$INSTDIR\glyphassoc.exe"
  Delete "$INSTDIR\glyphed.exe"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd

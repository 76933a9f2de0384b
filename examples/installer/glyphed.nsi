; The smallest NSIS installer of the Glyphix icon editor: it copies glyphed.exe
; and glyphassoc.exe into the editor's folder, associates the editor's file
; types on a first install, and gives them back before the files are removed.
;
; Build it with makensis 3 from the folder that holds the two programs and
; this file:
;   32-bit: makensis glyphed.nsi
;   64-bit: makensis -DWIN64 glyphed.nsi
; -DVERSION=4.11.0 builds another version, which upgrades this one in place.
; Run it silently with /S; its uninstaller with /S too.
;
; Whether the editor is installed, in which version and where, is read from
; its uninstall entry, which the uninstaller deletes, and not from a file: an
; uninstaller run in place (_?=) cannot delete itself, and leaves
; uninstall.exe in the folder. A reinstall or an upgrade goes into the folder
; of the copy installed, whatever /D= or the folder page says: a second copy
; elsewhere would leave the first one's uninstaller behind, to release the
; types of this one later, and the uninstall entry would name only one of
; them. A version older than the one installed is refused before anything
; is changed.

Unicode true
!include LogicLib.nsh
!include WordFunc.nsh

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
!ifndef VERSION
  !define VERSION "4.10.0"
!endif

!define EDITOR "Glyphix Editor"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\GlyphixEditor"
; The details of a silent install are shown nowhere: what the setup reports
; goes to this file as well, and glyphassoc.exe appends its own record of
; each run (every type before and after, and the error of a failure) to the
; file beside it, in the system's folder of logs, which only administrators
; write: a setup that a deployment tool runs as SYSTEM has %WINDIR%\Temp as
; $TEMP, where any user may put a link first.
!define SETUP_LOG "$WINDIR\Logs\Glyphix Editor setup.log"
!define GLYPHASSOC_LOG "$WINDIR\Logs\Glyphix Editor glyphassoc.log"

Name "${EDITOR}"
OutFile "${OUTFILE}"
InstallDir "${PROGRAM_FILES}\${EDITOR}"
RequestExecutionLevel admin
ShowInstDetails show
ShowUninstDetails show

; The folder page is left out on a reinstall or an upgrade.
Page directory SkipOnReinstall
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Var exitCode
; "yes" when the editor is installed (its uninstall entry is there)
Var upgrading
Var installedVersion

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

; Runs glyphassoc.exe from the editor's folder and leaves its exit code in
; $exitCode, or "none" when the program could not be started (as when the
; setup is not elevated: glyphassoc.exe asks for administrator rights, and
; Windows then refuses to start it with ERROR_ELEVATION_REQUIRED, 740). 0: every type
; is done. 1: some type could not be changed (a key the setup may not
; write); the others are done. 2: the request could not be read; nothing was
; changed. 3 or any other code: the program failed, and may have changed
; some of the types.
!macro RunGlyphassoc options
  ; Not in the editor's folder: a folder that a process works in, even one
  ; that has just ended, cannot be removed.
  SetOutPath "$TEMP"
  ClearErrors
  ExecWait '"$INSTDIR\glyphassoc.exe" ${options} /LOG:"${GLYPHASSOC_LOG}"' $exitCode
  ${If} ${Errors}
    StrCpy $exitCode "none"
  ${EndIf}
!macroend

Function .onInit
  !ifdef WIN64
    SetRegView 64
  !endif
  ReadRegStr $R0 HKLM "${UNINSTALL_KEY}" "UninstallString"
  ${If} $R0 == ""
    Return
  ${EndIf}
  StrCpy $upgrading "yes"
  ReadRegStr $installedVersion HKLM "${UNINSTALL_KEY}" "DisplayVersion"
  ; 2: the installed version is the newer one
  ${VersionCompare} "${VERSION}" "$installedVersion" $R0
  ${If} $R0 == 2
    Push "A newer version of ${EDITOR} ($installedVersion) is already installed: version ${VERSION} was not installed."
    Call Report
    MessageBox MB_OK|MB_ICONSTOP "A newer version of ${EDITOR} ($installedVersion) is already installed." /SD IDOK
    Abort
  ${EndIf}
  ReadRegStr $R0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $R0 != ""
  ${AndIf} $R0 != $INSTDIR
    Push "${EDITOR} $installedVersion is installed in $R0: this setup installs into that folder, not into $INSTDIR."
    Call Report
    StrCpy $INSTDIR $R0
  ${EndIf}
FunctionEnd

Function SkipOnReinstall
  ${If} $upgrading == "yes"
    Abort
  ${EndIf}
FunctionEnd

Function un.onInit
  !ifdef WIN64
    SetRegView 64
  !endif
FunctionEnd

; A first install whose association failed takes back what it did, so that
; nothing of it is left: no type naming an editor that is not there, no
; files, no uninstaller and no uninstall entry (none is written yet).
Function UndoFirstInstall
  ${If} $exitCode == "none"
    Push "glyphassoc.exe could not be started (Windows refuses with error 740 when the setup is not elevated): the file types were not associated, and the editor was not installed."
  ${ElseIf} $exitCode == 2
    Push "The file types were not associated (glyphassoc.exe exit code 2), and the editor was not installed."
  ${Else}
    Push "The file types were not associated (glyphassoc.exe exit code $exitCode), and the editor was not installed."
    Call Report
    ; It may have associated some of them before it failed.
    !insertmacro RunGlyphassoc "/RELEASE"
    ${If} $exitCode == 0
      Push "The file types associated before the failure were released."
    ${Else}
      Push "Some file types could not be released (glyphassoc.exe exit code $exitCode)."
    ${EndIf}
  ${EndIf}
  Call Report
  Delete "$INSTDIR\glyphassoc.exe"
  Delete "$INSTDIR\glyphed.exe"
  RMDir "$INSTDIR"
FunctionEnd

Section "Install"
  SetOutPath "$INSTDIR"
  File "glyphed.exe"
  File "glyphassoc.exe"
  ; after the files are copied, on a first install only: a reinstall or an
  ; upgrade keeps the types as the user chose them
  ${If} $upgrading != "yes"
    !insertmacro RunGlyphassoc "/ASSOCIATE"
    ${If} $exitCode == 1
      Push "Some file types could not be associated (glyphassoc.exe exit code 1)."
      Call Report
    ${ElseIf} $exitCode != 0
      Call UndoFirstInstall
      Abort
    ${EndIf}
  ${EndIf}
  WriteUninstaller "$INSTDIR\uninstall.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${EDITOR}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  ; before the files are removed; the removal goes on whatever happens
  !insertmacro RunGlyphassoc "/RELEASE"
  ${If} $exitCode == "none"
    Push "glyphassoc.exe could not be started (Windows refuses with error 740 when the setup is not elevated): the file types were not released."
    Call un.Report
  ${ElseIf} $exitCode != 0
    Push "Some file types could not be released (glyphassoc.exe exit code $exitCode)."
    Call un.Report
  ${EndIf}
  Delete "$INSTDIR\glyphassoc.exe"
  Delete "$INSTDIR\glyphed.exe"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd

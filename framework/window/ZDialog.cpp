#include "ZDialog.h"

ZDialog::~ZDialog() = default;

// The utility's one application object; the framework's entry finds it.
#include "ZxApplication.h"

static ZxApplication application;

#include "platform/PropEdit.h"

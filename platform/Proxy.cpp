#include "platform/Proxy.h"

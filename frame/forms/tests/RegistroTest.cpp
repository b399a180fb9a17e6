#include "BasesTeste.h"

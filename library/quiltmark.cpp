#include "library/quiltmark.h"

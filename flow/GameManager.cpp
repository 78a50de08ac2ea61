#include "flow/GameManager.h"

WR_REGISTER_COMPONENT(GameManager) {}

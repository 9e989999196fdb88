#pragma once

// topController lives with the screen framework now; this keeps the old
// include path working.
#include "Component/ViewController/UIViewController.h"

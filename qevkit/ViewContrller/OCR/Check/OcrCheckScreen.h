#pragma once

#include "Component/ViewController/AutomaticallyKeyboardDissmissViewController.h"
#include "Component/ViewController/Base/ViewControllerBased.h"
#include "Component/ViewController/Base/ViewModelBased.h"
#include "Component/ViewController/NavigationController/NavigationButtonsProtocol.h"
#include "Component/ViewController/Protocol/BackgroundScrollViewProtocol.h"
#include "Component/ViewController/Protocol/BottomLogoProtocol.h"
#include "Component/ViewController/Protocol/BottomNextButtonProtocol.h"
#include "Component/ViewController/Protocol/CustomerServiceCenterButtonProtocol.h"
#include "Component/ViewController/Protocol/LeftTitleProtocol.h"
#include "Component/ViewController/Protocol/ThemeBackgroundProtocol.h"
#include "Component/ViewController/Protocol/TopProgressProtocol.h"

namespace qev {

// The shared parts of a document check screen (`Screen`, CRTP) showing
// `ViewModelT`: a themed background, the close and bar buttons, the top
// progress bar, the large left title, the customer-service button and the
// bottom logo strip. The parts are added before and laid out before the
// screen's own groups, which hang from the title.
template <class Screen, class ViewModelT>
class OcrCheckPlainScreen : public AutomaticallyKeyboardDissmissViewController,
                            public ViewModelBased<Screen, ViewModelT>,
                            public ViewControllerBased,
                            public ThemeBackgroundProtocol<Screen>,
                            public NavigationButtonsProtocol<Screen>,
                            public TopProgressProtocol<Screen>,
                            public LeftTitleProtocol<Screen>,
                            public CustomerServiceCenterButtonProtocol<Screen>,
                            public BottomLogoProtocol {};

// The same over a background scroll view, which holds the title and the
// customer-service button (the scroll variants of their parts).
template <class Screen, class ViewModelT>
class OcrCheckScreen : public OcrCheckPlainScreen<Screen, ViewModelT>, public BackgroundScrollViewProtocol {};

}  // namespace qev

#pragma once

#include <memory>

#include "Util/FatalError.h"
#include "ui/View.h"
#include "ui/ViewController.h"

// Small checks the check screens make while they build their view tree.
namespace qev::ocrcheck {

// The screen's loaded view; qev::FatalError when there is none.
inline ui::View& screenView(ui::ViewController& screen) {
    const auto& view = screen.view();
    if (!view) throw FatalError("Unexpectedly found nil while implicitly unwrapping an Optional value");
    return *view;
}

// The bottom logo strip the button group hangs from; qev::FatalError when
// the logo part has not made it.
inline ui::View& bottomStrip(const std::shared_ptr<ui::View>& strip) {
    if (!strip) throw FatalError("Unexpectedly found nil while unwrapping an Optional value");
    return *strip;
}

}  // namespace qev::ocrcheck

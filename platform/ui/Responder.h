#pragma once

#include <memory>

#include "ui/Touch.h"

namespace ui {

// A link of the responder chain: views, and later their controllers, the
// window and the application. Events that a responder does not handle go to
// `nextResponder()`.
//
// Held by std::shared_ptr. Derived classes with their own shared_from_this
// (View) cast from this base.
class Responder : public std::enable_shared_from_this<Responder> {
public:
    Responder() = default;
    virtual ~Responder() = default;
    Responder(const Responder&) = delete;
    Responder& operator=(const Responder&) = delete;

    // The next link: a view's controller or superview, a window's
    // application (none here), a controller's view's superview.
    virtual std::shared_ptr<Responder> nextResponder() const { return nullptr; }

    // First responder. One per window. `becomeFirstResponder` asks the
    // current one to resign first and fails when it refuses or when this
    // responder cannot become first (not in a window, disabled field).
    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool becomeFirstResponder() { return false; }
    virtual bool canResignFirstResponder() const { return true; }
    virtual bool resignFirstResponder() { return true; }
    virtual bool isFirstResponder() const { return false; }

    // Touch handling. The defaults pass the touches up the chain.
    virtual void touchesBegan(const TouchSet& touches, const Event& event);
    virtual void touchesMoved(const TouchSet& touches, const Event& event);
    virtual void touchesEnded(const TouchSet& touches, const Event& event);
    virtual void touchesCancelled(const TouchSet& touches, const Event& event);
};

}  // namespace ui

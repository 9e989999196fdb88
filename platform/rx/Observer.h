#pragma once

#include <functional>
#include <memory>

#include "rx/Event.h"

namespace rx {

// Receives the events of a stream: any number of values, then at most one
// error or completion.
template <class T>
class ObserverBase {
public:
    virtual ~ObserverBase() = default;
    virtual void onNext(const T& value) = 0;
    virtual void onError(Error error) = 0;
    virtual void onCompleted() = 0;
};

namespace detail {

// Reports an error nobody handles through the logger instead of dropping it.
void reportUnhandledError(const Error& error);

template <class T>
class LambdaObserver final : public ObserverBase<T> {
public:
    LambdaObserver(std::function<void(const T&)> next, std::function<void(Error)> error,
                   std::function<void()> completed)
        : next_(std::move(next)), error_(std::move(error)), completed_(std::move(completed)) {}

    void onNext(const T& value) override {
        if (next_) next_(value);
    }
    void onError(Error error) override {
        if (error_) {
            error_(std::move(error));
        } else {
            reportUnhandledError(error);
        }
    }
    void onCompleted() override {
        if (completed_) completed_();
    }

private:
    std::function<void(const T&)> next_;
    std::function<void(Error)> error_;
    std::function<void()> completed_;
};

}  // namespace detail

// A shared handle to an ObserverBase. Subjects, relays and binders hand one
// out with `asObserver()`.
template <class T>
class Observer {
public:
    Observer() = default;
    explicit Observer(std::shared_ptr<ObserverBase<T>> impl) : impl_(std::move(impl)) {}

    // An observer made of callbacks; a missing error callback logs the error.
    static Observer make(std::function<void(const T&)> onNext, std::function<void(Error)> onError = {},
                         std::function<void()> onCompleted = {}) {
        return Observer(
            std::make_shared<detail::LambdaObserver<T>>(std::move(onNext), std::move(onError), std::move(onCompleted)));
    }

    void onNext(const T& value) const { impl_->onNext(value); }
    void onError(Error error) const { impl_->onError(std::move(error)); }
    void onCompleted() const { impl_->onCompleted(); }
    void on(const Event<T>& event) const {
        switch (event.kind()) {
            case Event<T>::Kind::next:
                onNext(*event.element());
                break;
            case Event<T>::Kind::error:
                onError(event.error());
                break;
            case Event<T>::Kind::completed:
                onCompleted();
                break;
        }
    }

    explicit operator bool() const { return impl_ != nullptr; }
    const std::shared_ptr<ObserverBase<T>>& impl() const { return impl_; }

private:
    std::shared_ptr<ObserverBase<T>> impl_;
};

}  // namespace rx

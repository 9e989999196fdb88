#pragma once

#include <exception>
#include <optional>
#include <string>
#include <utility>

namespace rx {

// Errors travel as exception pointers, so any exception type can end a
// stream and be rethrown by whoever handles it.
using Error = std::exception_ptr;

template <class E>
Error makeError(E exception) {
    return std::make_exception_ptr(std::move(exception));
}

// The message of an error: `what()` of a std::exception, otherwise a fixed
// text. Never throws.
std::string errorMessage(const Error& error);

// One event of a stream: a value, an error or the completion.
template <class T>
class Event {
public:
    enum class Kind { next, error, completed };

    static Event next(T value) { return Event(Kind::next, std::move(value), nullptr); }
    static Event error(Error error) { return Event(Kind::error, std::nullopt, std::move(error)); }
    static Event completed() { return Event(Kind::completed, std::nullopt, nullptr); }

    Kind kind() const { return kind_; }
    bool isNext() const { return kind_ == Kind::next; }
    bool isStop() const { return kind_ != Kind::next; }

    // The value of a next event; empty otherwise.
    const std::optional<T>& element() const { return value_; }
    const Error& error() const { return error_; }

    // Errors compare by message: two errors with the same text are equal.
    friend bool operator==(const Event& a, const Event& b) {
        if (a.kind_ != b.kind_) return false;
        if (a.kind_ == Kind::next) return *a.value_ == *b.value_;
        if (a.kind_ == Kind::error) return errorMessage(a.error_) == errorMessage(b.error_);
        return true;
    }

private:
    Event(Kind kind, std::optional<T> value, Error error)
        : kind_(kind), value_(std::move(value)), error_(std::move(error)) {}

    Kind kind_;
    std::optional<T> value_;
    Error error_;
};

}  // namespace rx

#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "rx/Observable.h"

namespace rx {

namespace detail {

// Writes one trace line through the foundation logger at debug level.
void debugTrace(const std::string& label, std::string_view what);
std::string debugLabel(std::string_view file, int line, std::string_view function);

template <class Format>
auto debugWithLabel(std::string label, Format format) {
    return [label = std::move(label), format = std::move(format)]<class T>(const Observable<T>& source) {
        return Observable<T>([source, label, format](const Subscriber<T>& down) {
            debugTrace(label, "subscribed");
            down.add(Disposable::create([label] { debugTrace(label, "isDisposed"); }));
            source.subscribe(detail::makeThrough<T>(
                down,
                [label, format](const Subscriber<T>& d, const T& value) {
                    if constexpr (std::is_same_v<Format, std::nullptr_t>) {
                        (void)format;  // captured for the other branch; clang warns when it goes unused
                        debugTrace(label, "Event next(...)");
                    } else {
                        debugTrace(label, "Event next(" + std::string(format(value)) + ")");
                    }
                    d.onNext(value);
                },
                [label](const Subscriber<T>& d, Error e) {
                    debugTrace(label, "Event error(" + errorMessage(e) + ")");
                    d.onError(std::move(e));
                },
                [label](const Subscriber<T>& d) {
                    debugTrace(label, "Event completed");
                    d.onCompleted();
                }));
        });
    };
}

}  // namespace detail

// debug(label): traces every event through the foundation logger, one line
// each, as "<label> -> subscribed", "<label> -> Event next(...)",
// "<label> -> Event error(<message>)", "<label> -> Event completed",
// "<label> -> isDisposed". Values are printed only through `format`
// (value -> text); without it a value shows as "...", so nothing secret is
// printed by accident.
inline auto debug(std::string label) {
    return detail::debugWithLabel(std::move(label), nullptr);
}

template <class Format>
auto debug(std::string label, Format format) {
    return detail::debugWithLabel(std::move(label), std::move(format));
}

// The label is "<file name>:<line> (<function>)".
inline auto debug(std::string_view file, int line, std::string_view function) {
    return detail::debugWithLabel(detail::debugLabel(file, line, function), nullptr);
}

template <class Format>
auto debug(std::string_view file, int line, std::string_view function, Format format) {
    return detail::debugWithLabel(detail::debugLabel(file, line, function), std::move(format));
}

// Where a debug() call sits in the source. The builtins stand in for
// std::source_location, which clang 14 cannot provide with libstdc++.
struct CallSite {
    const char* file;
    int line;
    const char* function;
};

// Labelled with the caller's own file, line and function.
inline auto debug(CallSite where = {__builtin_FILE(), __builtin_LINE(), __builtin_FUNCTION()}) {
    return debug(std::string_view(where.file), where.line, std::string_view(where.function));
}

}  // namespace rx

#pragma once

#include "rx/DisposeBag.h"

namespace qev {

// Something that owns a subscription container. Every binding a screen and
// its shared parts make goes into it, so all of them end with the screen.
// Assigning a fresh bag ends what the old one held.
class DisposableProtocol {
public:
    virtual ~DisposableProtocol() = default;
    virtual ::rx::DisposeBag& disposeBag() = 0;
    void setDisposeBag(::rx::DisposeBag bag) { disposeBag() = std::move(bag); }
};

}  // namespace qev

#pragma once

#include "Define/Environment.h"
#include "rx/DisposeBag.h"

namespace qev {

// The process-wide holder of the server environment, resolved once from the
// host's Info.plist when it is created (see Configuration). A later change
// of the host's configuration is not seen.
class QEVInfoManager {
public:
    static QEVInfoManager& shared();

    Environment environment() const { return environment_; }
    // Stays empty.
    ::rx::DisposeBag& disposeBag() { return disposeBag_; }

    // These do nothing.
    void update() {}
    void checkAll() {}
    void bindAction() {}

    QEVInfoManager(const QEVInfoManager&) = delete;
    QEVInfoManager& operator=(const QEVInfoManager&) = delete;

private:
    QEVInfoManager();

    Environment environment_;
    ::rx::DisposeBag disposeBag_;
};

}  // namespace qev

#pragma once

#include <optional>
#include <utility>

#include "Component/ViewController/Base/Unwrap.h"

namespace qev {

// Marks a screen's view model: the half of a screen that holds its state in
// relays. View models are held by std::shared_ptr (the screen and the flow
// share them).
class ViewModel {
public:
    virtual ~ViewModel() = default;
};

// A view model that reaches the flow's services through a service bundle
// (a value holding the manager singletons, e.g. one adopting
// HasThemeService). Setting the bundle is what wires the view model: every
// `setServices` runs `servicesDidSet`, where a view model binds its relays.
template <class ServicesType>
class ServicesViewModel : public ViewModel {
public:
    using Services = ServicesType;

    const std::optional<Services>& services() const { return services_; }
    void setServices(std::optional<Services> services) {
        services_ = std::move(services);
        servicesDidSet();
    }
    // The bundle; qev::FatalError (unexpectedlyFoundNil) when it was never
    // set, which the factory rules out.
    const Services& requireServices() const { return unwrap(services_); }

protected:
    // Runs after every `setServices`, an absent bundle included. Default:
    // nothing.
    virtual void servicesDidSet() {}

private:
    std::optional<Services> services_;
};

}  // namespace qev

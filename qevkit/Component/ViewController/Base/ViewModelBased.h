#pragma once

#include <concepts>
#include <memory>
#include <utility>

#include "Component/ViewController/Base/Unwrap.h"
#include "Component/ViewController/Base/ViewModel.h"

namespace qev {

// A screen paired with a view model: `ScreenType` is the screen itself (a
// view controller deriving from this), `ViewModelT` its view-model class.
// The screen holds its view model strongly; the shared parts reach it here.
//
// Screens are created through `instantiate` only, which gives the view model
// (and its services) before the view can load.
template <class ScreenType, class ViewModelT>
requires std::derived_from<ViewModelT, ViewModel>
class ViewModelBased {
public:
    using ViewModelType = ViewModelT;

    const std::shared_ptr<ViewModelType>& viewModel() const { return viewModel_; }
    void setViewModel(std::shared_ptr<ViewModelType> viewModel) { viewModel_ = std::move(viewModel); }
    // The view model; qev::FatalError (unexpectedlyFoundNil) when absent.
    ViewModelType& requireViewModel() const { return unwrap(viewModel_); }

    // A new screen (argument-less constructor, view not loaded) holding
    // `viewModel`, whose services become `services`; setting them is what
    // wires the view model. A null view model is a FatalError.
    static std::shared_ptr<ScreenType> instantiate(std::shared_ptr<ViewModelType> viewModel,
                                                   typename ViewModelType::Services services) requires
        std::derived_from<ViewModelType, ServicesViewModel<typename ViewModelType::Services>> {
        auto screen = instantiate(std::move(viewModel));
        screen->requireViewModel().setServices(std::move(services));
        return screen;
    }
    // The same without touching the view model's services.
    static std::shared_ptr<ScreenType> instantiate(std::shared_ptr<ViewModelType> viewModel) {
        if (!viewModel) throw FatalError(unexpectedlyFoundNil);
        auto screen = std::make_shared<ScreenType>();
        screen->setViewModel(std::move(viewModel));
        return screen;
    }

protected:
    ~ViewModelBased() = default;

private:
    std::shared_ptr<ViewModelType> viewModel_;
};

}  // namespace qev

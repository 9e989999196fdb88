#pragma once

#include <optional>
#include <string>

namespace qev {

// The steps of the remittance journey. Its stepper starts with `main`.
// Values have no equality: flows switch on `kind()`.
class TransferStep {
public:
    enum class Kind { previousScreen, main, guide, terminate, selectLanguage, parentScreen, dismiss };

    // Pops `step` screens; a value made without a count pops one, and so
    // does an explicit empty count.
    static TransferStep previousScreen(std::optional<int> step = 1) { return TransferStep(Kind::previousScreen, step); }
    static TransferStep main() { return TransferStep(Kind::main); }
    static TransferStep guide() { return TransferStep(Kind::guide); }
    static TransferStep terminate() { return TransferStep(Kind::terminate); }
    static TransferStep selectLanguage() { return TransferStep(Kind::selectLanguage); }
    static TransferStep parentScreen() { return TransferStep(Kind::parentScreen); }
    static TransferStep dismiss() { return TransferStep(Kind::dismiss); }

    Kind kind() const { return kind_; }
    // The count of previousScreen.
    std::optional<int> step() const { return step_; }
    std::string caseName() const;

private:
    explicit TransferStep(Kind kind, std::optional<int> step = std::nullopt) : kind_(kind), step_(step) {}

    Kind kind_;
    std::optional<int> step_;
};

}  // namespace qev

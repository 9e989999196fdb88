#pragma once

namespace qev {

// The host's entry into the module. The host calls launch() or
// gotoSettings() on the main thread once its window exists and has a root
// view controller; neither returns anything or calls back. The module puts
// its journey at the root of that window and gives the host its root view
// controller back when the journey ends.
//
// Creating the instance registers the module's fonts, opens the faces that
// the person's language falls back to (the CJK faces for Chinese; again
// when the language changes) and, on threads of their own, faults in a few
// megabytes of heap for the first screen to open and the working memory of
// the blurs under the forms' bars.
class QEV final {
public:
    static QEV& shared();

    // The remittance journey (for a user who is not verified): switches the
    // keyboard manager on and starts the journey on the main queue.
    void launch();
    // The settings journey, in the same way.
    void gotoSettings();

    QEV(const QEV&) = delete;
    QEV& operator=(const QEV&) = delete;

private:
    QEV();
};

}  // namespace qev

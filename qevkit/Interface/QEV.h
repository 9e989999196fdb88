#pragma once

namespace qev {

// The host's entry into the module. The host calls launch() or
// gotoSettings() on the main thread once its window exists and has a root
// view controller; neither returns anything or calls back. The module puts
// its journey at the root of that window and gives the host its root view
// controller back when the journey ends.
//
// Creating the instance registers the module's fonts (the host's own screen
// may draw in them) and nothing else: no thread, no face opened, no memory
// set aside. The first entry call prepares the journeys: on a thread of its
// own it faults in the working memory of the blurs under the forms' bars
// (2 MB, which the main thread keeps), and from then on a change of
// language opens the faces the new language falls back to (the CJK faces
// for Chinese).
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

/*
 * Attaches a sheet to a parent controller and takes it out again, following the container order of
 * addChild, view work, didMove, and of willMove(nullptr), view removal, removeFromParent. Both
 * directions change the sheet's constraints first and then lay out the receiver's view, inside an
 * animation or at once. The sheet's leaving_ flag links them: removal sets it and the next
 * attachment clears it. The removal event is sent as the call ends, without waiting for an
 * animated removal to complete.
 */
#include <algorithm>
#include <utility>

#include "Component/ViewController/BottomSheet/UIViewController+BottomSheet.h"
#include "Util/FatalError.h"
#include "Util/Rx/UIViewController+Rx.h"
#include "ui/TableView.h"
#include "ui/View.h"
#include "ui/ViewController.h"

namespace qev::UIViewController {

namespace {

constexpr double kAttachRemoveDuration = 0.3;
// Above the home indicator: a 20-point margin, a 56-point row and 30 more.
constexpr double kDefaultVisibleAboveInset = 20 + 56 + 30;

}  // namespace

void addBottomSheetController(const std::shared_ptr<ui::ViewController>& receiver,
                              const std::shared_ptr<BottomSheetController>& sheet,
                              std::optional<double> initialStickyPointOffset, bool animated,
                              std::function<void(bool)> completion) {
    if (!receiver || !sheet) return;
    // The controller of a table owns its view's subviews (cells); a sheet
    // among them would scroll away with the rows.
    if (std::dynamic_pointer_cast<ui::TableView>(receiver->view())) {
        // Thrown before the sheet becomes a child and before its flag or constraints change, so a
        // refused call leaves the sheet as it was.
        throw FatalError("BottomSheetController cannot be added to a UITableViewController");
    }
    // A sheet rises from the bottom edge, where the keyboard stands: the
    // keyboard goes first, so that neither hides the other.
    receiver->view()->endEditing(true);
    receiver->addChild(sheet);
    double initial = 0;
    if (initialStickyPointOffset) {
        initial = *initialStickyPointOffset;
    } else if (auto inset = BottomSheetController::firstWindowBottomInset()) {
        // With a bottom inset of 34 the sheet first shows 34 + 20 + 56 + 30 = 140 points; with an
        // inset of 0 it shows 106. An explicit offset, even 0, takes precedence over this default.
        initial = *inset + kDefaultVisibleAboveInset;
    }
    sheet->leaving_ = false;
    sheet->setup(receiver->view(), initial);
    if (animated) {
        std::weak_ptr<ui::ViewController> weakReceiver = receiver;
        sheet->bottomSheetControllerAnimate(
            BottomSheetController::Action::add, kAttachRemoveDuration,
            [weakReceiver] {
                // The constraints were already changed by setup; laying out inside the animation
                // block is what turns that change into visible movement.
                if (auto r = weakReceiver.lock()) r->view()->layoutIfNeeded();
            },
            [sheet, receiver, completion = std::move(completion)](bool finished) {
                // This closure owns both the sheet and the receiver, so they are still alive for
                // didMove when the animation ends, even if the caller has dropped them.
                sheet->didMove(receiver);
                if (completion) completion(finished);
            });
    } else {
        receiver->view()->layoutIfNeeded();
        sheet->didMove(receiver);
        if (completion) completion(true);
    }
}

void removeBottomSheetController(const std::shared_ptr<ui::ViewController>& receiver,
                                 const std::shared_ptr<BottomSheetController>& sheet, bool animated,
                                 std::function<void(bool)> completion) {
    if (!receiver || !sheet) return;
    // The flag stays set after the sheet is out, so removing it again without a new attachment
    // also ends here with false. The event at the end of the function is still sent.
    if (sheet->leaving_) {
        if (completion) completion(false);
    } else {
        sheet->leaving_ = true;
        sheet->hide();
        auto takeOut = [](const std::shared_ptr<BottomSheetController>& s) {
            // The sheet must hear that it is losing its parent while it still has one, hence
            // willMove(nullptr) comes first. viewIfLoaded avoids loading a view merely to remove
            // it.
            s->willMove(nullptr);
            if (auto v = s->viewIfLoaded()) v->removeFromSuperview();
            s->removeFromParent();
        };
        if (animated) {
            std::weak_ptr<ui::ViewController> weakReceiver = receiver;
            sheet->bottomSheetControllerAnimate(
                BottomSheetController::Action::remove, kAttachRemoveDuration,
                [weakReceiver] {
                    if (auto r = weakReceiver.lock()) r->view()->layoutIfNeeded();
                },
                [sheet, takeOut, completion = std::move(completion)](bool finished) {
                    takeOut(sheet);
                    if (completion) completion(finished);
                });
        } else {
            receiver->view()->layoutIfNeeded();
            takeOut(sheet);
            if (completion) completion(true);
        }
    }
    // The first argument is the sheet, which reads as false.
    removeBottomSheetControllerDidReturn(*receiver, false);
}

std::size_t attachedBottomSheets(const ui::ViewController& receiver) {
    const auto& children = receiver.children();
    // The cast matches subclasses of the sheet as well. During an animated removal a sheet is
    // counted until takeOut runs in the completion.
    return static_cast<std::size_t>(std::count_if(children.begin(), children.end(), [](const auto& child) {
        return std::dynamic_pointer_cast<BottomSheetController>(child) != nullptr;
    }));
}

}  // namespace qev::UIViewController

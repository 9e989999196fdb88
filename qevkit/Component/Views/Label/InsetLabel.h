#pragma once

#include <memory>

#include "gfx/Geometry.h"
#include "ui/Label.h"

namespace qev {

// A label that keeps a margin between its edges and its text: it draws in
// its bounds less the insets and reports sizes larger than the plain
// label's by them. Writing an inset asks for no layout or redraw; a caller
// that changes them after layout asks for that itself. Negative insets are
// taken as they are.
class InsetLabel : public ui::Label {
public:
    InsetLabel();
    explicit InsetLabel(const gfx::Rect& frame);
    ~InsetLabel() override;

    static std::shared_ptr<InsetLabel> make(const gfx::Rect& frame = {}) {
        return std::make_shared<InsetLabel>(frame);
    }

    virtual double topInset() const { return topInset_; }
    virtual void setTopInset(double inset) { topInset_ = inset; }
    virtual double leftInset() const { return leftInset_; }
    virtual void setLeftInset(double inset) { leftInset_ = inset; }
    virtual double bottomInset() const { return bottomInset_; }
    virtual void setBottomInset(double inset) { bottomInset_ = inset; }
    virtual double rightInset() const { return rightInset_; }
    virtual void setRightInset(double inset) { rightInset_ = inset; }

    // The four insets together, read and written through the single
    // accessors (top, left, bottom, right).
    virtual gfx::EdgeInsets insets() const;
    virtual void setInsets(const gfx::EdgeInsets& insets);

    void drawText(gfx::Canvas& canvas, const gfx::Rect& rect) override;
    gfx::Size sizeThatFits(gfx::Size size) const override;
    gfx::Size intrinsicContentSize() const override;

    std::string className() const override { return "InsetLabel"; }

private:
    double topInset_ = 0;
    double leftInset_ = 0;
    double bottomInset_ = 0;
    double rightInset_ = 0;
};

}  // namespace qev

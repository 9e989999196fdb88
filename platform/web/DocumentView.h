#pragma once

#include <memory>

#include "ui/View.h"
#include "web/DocumentLayout.h"

namespace web {

// The page inside a web view's scroll view: sized to the layout's content
// and drawing it through the view's draw hook, so a rendered screen shows
// the text. Main thread only.
class DocumentView : public ui::View {
public:
    DocumentView() = default;

    const std::shared_ptr<const DocumentLayout>& documentLayout() const { return layout_; }
    // Takes the layout's content size as its frame size and redraws.
    void setDocumentLayout(std::shared_ptr<const DocumentLayout> layout);

    void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;
    std::string className() const override { return "DocumentView"; }

private:
    std::shared_ptr<const DocumentLayout> layout_;
};

}  // namespace web

// The icons drawn in one dark ink for the light background (the bar's globe
// and close, a sheet's close, the powered-by strip) follow the style: the
// very pictures in the light style, light ink on the dark background in the
// dark style, and back again.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "Component/ViewController/NavigationController/BarButtons.h"
#include "Component/Views/Image/ThemedIcon.h"
#include "Define/UIColor.h"
#include "Define/UIImage.h"
#include "comp4_support.h"
#include "gfx/Image.h"
#include "rx/DisposeBag.h"
#include "ui/Renderer.h"

namespace comp4_themed_icons_test {

// The mean brightness (0 black ... 1 white, as stored, luma weights) of the
// icon's inked pixels, which lie on nothing (the icon drawn alone).
double inkLuminance(const gfx::Image& picture) {
    double sum = 0;
    int count = 0;
    for (int y = 0; y < picture.pixelHeight(); ++y) {
        for (int x = 0; x < picture.pixelWidth(); ++x) {
            const auto p = picture.pixelAt(x, y);
            if (p.a < 192) continue;
            sum += (0.2126 * p.r + 0.7152 * p.g + 0.0722 * p.b) / 255.0;
            ++count;
        }
    }
    return count ? sum / count : -1;
}

bool samePixels(const gfx::Image& a, const gfx::Image& b) {
    return a.pixelWidth() == b.pixelWidth() && a.pixels() == b.pixels();
}

class ThemedIconTest : public comp4test::ComponentTest {
protected:
    rx::DisposeBag bag;
};

TEST_F(ThemedIconTest, IconsTakeTheThemesTextColourInTheDarkStyleOnly) {
    struct Case {
        const char* name;
        std::function<std::shared_ptr<ui::View>(rx::DisposeBag&)> make;
        gfx::Image plain;  // the picture as the light style shows it
    };
    const Case cases[] = {
        {"bar close", [](rx::DisposeBag&) { return qev::part::makeCloseButton(28, true); },
         qev::UIImage::image("close1")},
        {"sheet close", [](rx::DisposeBag&) { return qev::part::makeCloseButton(32, false); },
         qev::UIImage::image("close1")},
        {"language",
         [](rx::DisposeBag& bag) {
             auto item = qev::part::makeBarButtonItem(qev::BarButtonItemData::named("Layer_1_2", [] {}), bag);
             return item->customView();
         },
         qev::UIImage::image("Layer_1_2")},
        {"powered by",
         [](rx::DisposeBag&) {
             return qev::ThemedIconView::make(qev::UIImage::image("poweredBy"), qev::ThemedIcon::secondaryInk());
         },
         qev::UIImage::image("poweredBy")},
        {"logo", [](rx::DisposeBag&) { return qev::ThemedIconView::make(qev::UIImage::image("qevBottom")); },
         qev::UIImage::image("qevBottom")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto icon = c.make(bag);
        ASSERT_TRUE(icon);
        icon->setFrame({{40, 40}, icon->bounds().size});
        root->addSubview(icon);
        window->layoutIfNeeded();
        const gfx::Image light = ui::Renderer::render(*icon, 3);

        // The light style's picture is the icon's own: drawn the same way
        // from the untouched image, it gives the same pixels.
        auto plain = ui::ImageView::make(c.plain);
        plain->setFrame({{40, 40}, icon->bounds().size});
        if (auto button = std::dynamic_pointer_cast<ui::Button>(icon)) {
            auto again = std::make_shared<qev::BarItemButton>(icon->frame());
            again->setImage(c.plain, ui::ControlState::normal);
            again->setContentHorizontalAlignment(button->contentHorizontalAlignment());
            again->setContentVerticalAlignment(button->contentVerticalAlignment());
            root->addSubview(again);
            window->layoutIfNeeded();
            EXPECT_TRUE(samePixels(light, ui::Renderer::render(*again, 3)));
            again->removeFromSuperview();
        } else {
            root->addSubview(plain);
            window->layoutIfNeeded();
            EXPECT_TRUE(samePixels(light, ui::Renderer::render(*plain, 3)));
            plain->removeFromSuperview();
        }
        // Dark ink: #1A1A1A, #130D2A, the grey #808080 of "powered by".
        EXPECT_LT(inkLuminance(light), 0.55);

        window->setOverrideUserInterfaceStyle(ui::UserInterfaceStyle::dark);
        window->layoutIfNeeded();
        // Light ink: the theme's white, or its light grey (#BEBEBE) for
        // "powered by", 8:1 and more on the dark background (#212123).
        EXPECT_GT(inkLuminance(ui::Renderer::render(*icon, 3)), 0.7);

        window->setOverrideUserInterfaceStyle(ui::UserInterfaceStyle::light);
        window->layoutIfNeeded();
        EXPECT_TRUE(samePixels(light, ui::Renderer::render(*icon, 3)));
        icon->removeFromSuperview();
    }
}

}  // namespace comp4_themed_icons_test

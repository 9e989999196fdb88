#pragma once

// Shared by the component render fixtures: a component test whose window
// shows the module's background, whose captions are in the product's first
// language, and which writes light and dark pictures of the window under
// the test output folder for a person to look at. Nothing compares pixels;
// the audit judges each picture (render_audit.h).

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Define/UIColor.h"
#include "Util/Localize.h"
#include "comp4_support.h"
#include "foundation/Application.h"
#include "foundation/UserDefaults.h"
#include "render_audit.h"
#include "ui/Renderer.h"

namespace comp4test {

class RenderTest : public ComponentTest {
protected:
    // Call from SetUp, after ComponentTest::SetUp: pictures go to
    // <output>/<folderName>.
    void startRendering(const std::string& folderName) {
        folder = std::filesystem::path(QEV_TEST_OUTPUT_DIR) / folderName;
        std::filesystem::create_directories(folder);
        home = folder / "home" / "render";
        std::filesystem::remove_all(home);
        std::filesystem::create_directories(home);
        foundation::Application::setHomeDirectory(home);
        foundation::UserDefaults::resetStandard();
        qev::Localize::setCurrentLanguage("ko");
        root->setBackgroundColor(
            gfx::Color::dynamic(qev::UIColor::backgroundColor::light(), qev::UIColor::backgroundColor::dark()));
    }
    void TearDown() override {
        foundation::UserDefaults::resetStandard();
        foundation::Application::setHomeDirectory({});
        ComponentTest::TearDown();
    }

    // Stacks `views` from `top`, `side` from the sides, `gap` apart (their
    // own heights where they have one).
    void stack(const std::vector<std::pair<std::shared_ptr<ui::View>, double>>& views, double gap, double top = 60,
               double side = 24) {
        std::shared_ptr<ui::View> previous;
        for (const auto& [view, height] : views) {
            root->addSubview(view);
            const auto fixedHeight = height;  // clang 14 cannot capture a structured binding
            view->makeConstraints([&](ui::ConstraintMaker& make) {
                if (previous) {
                    make.top.equalTo(previous->bottom()).offset(gap);
                } else {
                    make.top.equalToSuperview().offset(top);
                }
                make.left.right.equalToSuperview().inset(side);
                if (fixedHeight > 0) make.height.equalTo(fixedHeight);
            });
            previous = view;
        }
        window->layoutIfNeeded();
    }

    // Settles every animation, then writes the light and the dark picture,
    // each judged by the audit.
    void shoot(const std::string& name) {
        advance(2);
        for (auto style : {ui::UserInterfaceStyle::light, ui::UserInterfaceStyle::dark}) {
            root->setOverrideUserInterfaceStyle(style);
            const std::filesystem::path path =
                folder / (name + (style == ui::UserInterfaceStyle::light ? "_light.png" : "_dark.png"));
            ui::Renderer::writePNG(*window, path.string(), 2);
            EXPECT_GT(std::filesystem::file_size(path), 0u) << path;
            rendertest::judge(std::vector<std::shared_ptr<ui::Window>>{window}, folder.filename().string(), name,
                              qev::Localize::currentLanguage(), style);
        }
        root->setOverrideUserInterfaceStyle(ui::UserInterfaceStyle::unspecified);
    }

    std::filesystem::path folder;
    std::filesystem::path home;
};

}  // namespace comp4test

// Layers: key paths, the animation engine hook, presentation copies and the
// shape and gradient layers.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "dispatch/MainQueue.h"
#include "ui/GradientLayer.h"
#include "ui/Layer.h"
#include "ui/ShapeLayer.h"

namespace ui_core_layer_tests {

using gfx::Point;
using gfx::Rect;

// Round-trips a value per key path through setValueForKey and valueForKey. Every case starts from
// a fresh layer, so no earlier write can make a later read succeed.
TEST(CoreLayerKeysTest, EveryKeyReadsWhatItsSetterWrote) {
    struct Case {
        const char* key;
        ui::AnimValue value;
    };
    const Case cases[] = {
        {"position", Point{3, 4}},
        {"bounds", Rect{1, 2, 30, 40}},
        {"bounds.size", gfx::Size{7, 8}},
        {"anchorPoint", Point{0, 1}},
        {"opacity", 0.25},
        {"hidden", true},
        {"backgroundColor", gfx::Color::red()},
        {"cornerRadius", 12.0},
        {"borderWidth", 2.0},
        {"borderColor", gfx::Color::blue()},
        {"masksToBounds", true},
        {"shadowColor", gfx::Color::gray()},
        {"shadowOpacity", 0.5},
        {"shadowOffset", gfx::Size{0, 4}},
        {"shadowRadius", 8.0},
        {"shadowPath", gfx::Path::rect({0, 0, 5, 5})},
        {"transform", gfx::Transform3D::fromAffine(gfx::AffineTransform::translation(5, 6))},
        {"zPosition", 2.0},
    };
    for (const Case& c : cases) {
        auto layer = ui::Layer::make();
        layer->setValueForKey(c.key, c.value);
        auto back = layer->valueForKey(c.key);
        ASSERT_TRUE(back.has_value()) << c.key;
        // The variant index shows that a value comes back as the alternative it went in as, for
        // instance a Size for bounds.size. Doubles are compared by value as well; a new case of
        // another type gets the type check and no more.
        EXPECT_EQ(back->index(), c.value.index()) << c.key;
        if (const auto* d = std::get_if<double>(&c.value)) {
            EXPECT_EQ(std::get<double>(*back), *d) << c.key;
        }
    }
    auto layer = ui::Layer::make();
    // A dotted path writes one component and leaves its neighbours: position.y = 9 on a new layer
    // gives (0, 9).
    layer->setValueForKey("position.y", 9.0);
    layer->setValueForKey("bounds.size.width", 11.0);
    EXPECT_EQ(layer->position(), (Point{0, 9}));
    EXPECT_EQ(layer->bounds().size.width, 11);
    EXPECT_EQ(layer->shadowPath(), std::nullopt);
    // Stored as given: an alpha animated 1 -> 1.0001 serves as a timer.
    layer->setValueForKey("opacity", 1.0001);
    EXPECT_EQ(layer->opacity(), 1.0001);
}

// Reading an unknown key answers nullopt, while writing one throws. A known key with the wrong
// value type throws too.
TEST(CoreLayerKeysTest, BadKeysAndTypesAreClearErrors) {
    auto layer = ui::Layer::make();
    EXPECT_EQ(layer->valueForKey("nonsense"), std::nullopt);
    try {
        layer->setValueForKey("opacity", gfx::Color::red());
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "layer key path 'opacity' does not take a Color");
    }
    EXPECT_THROW(layer->setValueForKey("nonsense", 1.0), std::invalid_argument);
    EXPECT_THROW(layer->setValueForKey("transform.shear", 1.0), std::invalid_argument);
    // strokeEnd belongs to the shape layer, so the type check has to hold for keys a subclass adds
    // as well.
    auto shape = ui::ShapeLayer::make();
    EXPECT_THROW(shape->setValueForKey("strokeEnd", Point{}), std::invalid_argument);
}

// The parts go one after another into a single transform, and a write must keep what the earlier
// ones set. Reading goes back through the matrix, hence the tolerances; the uniform
// transform.scale shows up in its x part.
TEST(CoreLayerKeysTest, TransformPartsReadAndWriteThroughTheMatrix) {
    auto layer = ui::Layer::make();
    layer->setValueForKey("transform.rotation.z", std::numbers::pi / 2);
    layer->setValueForKey("transform.scale", 2.0);
    layer->setValueForKey("transform.translation.x", 10.0);
    EXPECT_NEAR(std::get<double>(*layer->valueForKey("transform.rotation.z")), std::numbers::pi / 2, 1e-12);
    EXPECT_NEAR(std::get<double>(*layer->valueForKey("transform.scale.x")), 2, 1e-12);
    EXPECT_NEAR(std::get<double>(*layer->valueForKey("transform.translation.x")), 10, 1e-12);
    // Scale first, then the turn, then the move: (1, 0) -> (2, 0) -> (0, 2) -> (10, 2).
    Point p = layer->affineTransform().apply(Point{1, 0});
    EXPECT_NEAR(p.x, 10, 1e-12);
    EXPECT_NEAR(p.y, 2, 1e-12);
}

// The frame is derived as position - anchor * size. With the default anchor in the middle that is
// 50 - 0.5 * 100 = 0 and 20 - 0.5 * 40 = 0; with the anchor at (0, 0) it is the position itself.
TEST(CoreLayerGeometryTest, FrameComesFromPositionAnchorAndTransform) {
    auto layer = ui::Layer::make();
    layer->setBounds({0, 0, 100, 40});
    layer->setPosition({50, 20});
    EXPECT_EQ(layer->frame(), (Rect{0, 0, 100, 40}));
    layer->setAnchorPoint({0, 0});
    EXPECT_EQ(layer->frame(), (Rect{50, 20, 100, 40}));
    // A quarter turn sends (x, y) to (-y, x) about the anchor, so the corners span x from -40 to 0
    // and y from 0 to 100. The position (50, 20) then puts the left edge at 10. The frame is the
    // box around the turned corners.
    layer->setAffineTransform(gfx::AffineTransform::rotation(std::numbers::pi / 2));
    Rect f = layer->frame();
    EXPECT_NEAR(f.origin.x, 10, 1e-9);  // turned about its top-left corner
    EXPECT_NEAR(f.size.width, 40, 1e-9);
    EXPECT_NEAR(f.size.height, 100, 1e-9);
}

// Records what the layer tells its animation engine.
class RecordingEngine : public ui::LayerAnimationEngine {
public:
    bool observesPropertyChanges() const override { return observing; }
    void layerPropertyChanged(ui::Layer&, std::string_view key, const ui::AnimValue&, const ui::AnimValue&) override {
        log.push_back("changed " + std::string(key));
    }
    void animationAdded(ui::Layer&, const std::string& key, const std::shared_ptr<ui::Animation>&) override {
        log.push_back("added " + key);
    }
    void animationRemoved(ui::Layer&, const std::string& key, const std::shared_ptr<ui::Animation>&,
                          bool finished) override {
        log.push_back("removed " + key + (finished ? " finished" : " cancelled"));
    }
    // Derives the opacity from the time alone, so a test can tell from the number which clock
    // value was passed in: time 4 gives 0.4.
    void applyPresentation(const ui::Layer&, ui::Layer& presentation, double time) override {
        presentation.setOpacity(time / 10);
    }
    bool observing = false;
    std::vector<std::string> log;
};

class CoreLayerAnimationHookTest : public ::testing::Test {
protected:
    void SetUp() override {
        dispatch::MainQueue::shared().reset();
        dispatch::MainQueue::shared().useVirtualClock();
        previousEngine = ui::Layer::animationEngine();
        // The engine is installed as a raw pointer shared by the layers. This one is a member of
        // the fixture and dies with it, so the previous one has to be saved first and put back in
        // TearDown.
        ui::Layer::setAnimationEngine(&engine);
    }
    // Later suites in this executable rely on the real engine being back.
    void TearDown() override { ui::Layer::setAnimationEngine(previousEngine); }
    ui::LayerAnimationEngine* previousEngine = nullptr;
    RecordingEngine engine;
};

// An animation object is opaque to layers; any object stands in for one.
std::shared_ptr<ui::Animation> fakeAnimation() {
    // The cast shares the int's control block, so the object is freed as an int. The pointer
    // serves for identity; nothing may dereference it as an animation.
    return std::reinterpret_pointer_cast<ui::Animation>(std::make_shared<int>(0));
}

TEST_F(CoreLayerAnimationHookTest, AnimationsAreKeptByKeyAndTheEngineHearsOfThem) {
    auto layer = ui::Layer::make();
    auto a = fakeAnimation(), b = fakeAnimation();
    layer->add(a, "fade");
    layer->add(b, "move");
    layer->add(a, "fade");  // replaces
    layer->add(nullptr, "ignored");
    // Keys are listed in the order added, and replacing counts as a new add, so fade now comes
    // after move.
    EXPECT_EQ(layer->animationKeys(), (std::vector<std::string>{"move", "fade"}));
    EXPECT_EQ(layer->animation("move"), b);
    EXPECT_EQ(layer->animation("nothing"), nullptr);
    layer->finishAnimation("move");
    layer->removeAnimation("unknown");
    layer->removeAllAnimations();
    EXPECT_TRUE(layer->animationKeys().empty());
    // Replacing fade reports the old animation as cancelled before the new one is added, so
    // additions and removals balance: three of each.
    EXPECT_EQ(engine.log, (std::vector<std::string>{"added fade", "added move", "removed fade cancelled", "added fade",
                                                    "removed move finished", "removed fade cancelled"}));
}

TEST_F(CoreLayerAnimationHookTest, ChangesAreReportedOnlyWhileTheEngineListens) {
    auto layer = ui::Layer::make();
    layer->setOpacity(0.5);
    engine.observing = true;
    layer->setOpacity(0.4);
    layer->setOpacity(0.4);  // no change, no report
    // A write to one component is reported under the whole property, position.
    layer->setValueForKey("position.x", 3.0);
    auto shape = ui::ShapeLayer::make();
    shape->setStrokeEnd(0.5);
    EXPECT_EQ(engine.log, (std::vector<std::string>{"changed opacity", "changed position", "changed strokeEnd"}));
}

TEST_F(CoreLayerAnimationHookTest, PresentationIsACopyWithTheEnginesValues) {
    auto layer = ui::GradientLayer::make();
    layer->setOpacity(1);
    layer->setColors({gfx::Color::red(), gfx::Color::blue()});
    layer->addSublayer(ui::Layer::make());
    // Without an animation the engine's values are not applied: the clock still stands at 0, and
    // applyPresentation would have set the opacity to 0.
    auto still = layer->presentation();
    EXPECT_EQ(still->opacity(), 1);  // no animation: the model

    layer->add(fakeAnimation(), "fade");
    dispatch::MainQueue::shared().advance(4);
    auto p = layer->presentation();
    EXPECT_DOUBLE_EQ(p->opacity(), 0.4);
    EXPECT_EQ(layer->opacity(), 1);  // the model is untouched
    auto gradient = std::dynamic_pointer_cast<ui::GradientLayer>(p);
    ASSERT_NE(gradient, nullptr);  // the copy keeps the class
    EXPECT_EQ(gradient->colors().size(), 2u);
    // The model has one sublayer and the copy has none: a presentation covers a single layer, not
    // its subtree.
    EXPECT_TRUE(p->sublayers().empty());
}

TEST(CoreShapeLayerTest, PartialStrokeFollowsThePathLength) {
    gfx::Path path;
    path.moveTo({0, 0});
    path.lineTo({100, 0});
    path.lineTo({100, 100});
    // The path is 200 long, so 0.25 to 0.75 keeps the stretch from 50 to 150: from (50, 0) round
    // the corner to (100, 50).
    gfx::Path half = ui::ShapeLayer::trimmedPath(path, 0.25, 0.75);
    ASSERT_FALSE(half.isEmpty());
    EXPECT_EQ(half.boundingBox(), (Rect{50, 0, 50, 50}));
    EXPECT_TRUE(ui::ShapeLayer::trimmedPath(path, 0.6, 0.6).isEmpty());
    EXPECT_EQ(ui::ShapeLayer::trimmedPath(path, 0, 1).elements().size(), path.elements().size());

    auto shape = ui::ShapeLayer::make();
    // Stroke ends are clamped to 0...1, unlike a layer's opacity, which is stored as given.
    shape->setStrokeStart(-1);
    shape->setStrokeEnd(2);
    EXPECT_EQ(shape->strokeStart(), 0);
    EXPECT_EQ(shape->strokeEnd(), 1);
    EXPECT_TRUE(shape->fillColor().has_value());  // black by default
    shape->setValueForKey("fillColor", std::monostate{});
    EXPECT_FALSE(shape->fillColor().has_value());
}

TEST(CoreLayerTreeTest, SublayersMoveAndMasksLeaveTheTree) {
    auto parent = ui::Layer::make(), a = ui::Layer::make(), b = ui::Layer::make(), c = ui::Layer::make();
    parent->addSublayer(a);
    parent->addSublayer(b);
    parent->insertSublayerBelow(c, a);
    EXPECT_EQ(parent->sublayers(), (std::vector<std::shared_ptr<ui::Layer>>{c, a, b}));
    // c is already a child, so inserting it again moves it instead of listing it twice.
    parent->insertSublayerAbove(c, b);
    EXPECT_EQ(parent->sublayers(), (std::vector<std::shared_ptr<ui::Layer>>{a, b, c}));
    // Making a child the mask takes it out of the sublayers.
    parent->setMask(b);
    EXPECT_EQ(parent->sublayers(), (std::vector<std::shared_ptr<ui::Layer>>{a, c}));
    EXPECT_EQ(parent->mask(), b);
    auto other = ui::Layer::make();
    // A layer has one superlayer, so adding a elsewhere takes it from parent, which is left with
    // c.
    other->addSublayer(a);
    EXPECT_EQ(a->superlayer(), other);
    EXPECT_EQ(parent->sublayers().size(), 1u);
}

}  // namespace ui_core_layer_tests

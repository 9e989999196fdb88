/*
 * Implements the item interfaces of three list cells with values fixed at construction, so that
 * rows can be filled without a view model. What changes later goes through the relay each item
 * hands to its row.
 */
#pragma once

// Items the list rows show, as the journeys' view models would hand them
// over: plain values with their selection or height relay.

#include <optional>
#include <string>
#include <utility>

#include "Component/Views/Cell/AddrSearchRstCell.h"
#include "Component/Views/Cell/IconTextSelectionCell.h"
#include "Component/Views/Cell/WebViewCell.h"
#include "gfx/Image.h"
#include "rx/BehaviorRelay.h"

namespace comp5test {

class Choice final : public qev::IconTextSelection {
public:
    // Pass std::nullopt for a row without an icon.
    Choice(std::optional<gfx::Image> icon, std::string text, bool selected = false)
        : icon_(std::move(icon)), text_(std::move(text)), selected_(selected) {}
    std::optional<gfx::Image> icon() const override { return icon_; }
    std::string text() const override { return text_; }
    // Handed out by value from a const getter, so row and item agree on the selection only as long
    // as copies of a relay share one value.
    rx::BehaviorRelay<bool> isSelected() const override { return selected_; }

private:
    std::optional<gfx::Image> icon_;
    std::string text_;
    rx::BehaviorRelay<bool> selected_;
};

class Address final : public qev::AddrSearchResult {
public:
    // Both addresses are plain strings, so swapping them still compiles: road comes first.
    Address(std::string road, std::string ground, bool selected = false)
        : road_(std::move(road)), ground_(std::move(ground)), selected_(selected) {}
    std::string roadNm() const override { return road_; }
    std::string grndNm() const override { return ground_; }
    rx::BehaviorRelay<bool> isSelected() const override { return selected_; }

private:
    std::string road_;
    std::string ground_;
    rx::BehaviorRelay<bool> selected_;
};

class Document final : public qev::StringCellItem {
public:
    explicit Document(std::string html) : html_(std::move(html)) {}
    std::string contents() const override { return html_; }
    rx::BehaviorRelay<double> height() const override { return height_; }

private:
    std::string html_;
    // Stays 0 until a height is accepted into the relay.
    rx::BehaviorRelay<double> height_{0.0};
};

}  // namespace comp5test

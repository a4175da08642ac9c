#pragma once

#include <Ombrix/render/Texture.hpp>

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace Demo {

/// One entry of the main menu: where its frame goes, its caption, its picture and what a click
/// on it starts.
struct MenuItem {
    MenuItem(int x, int y, std::string name, std::shared_ptr<Ombrix::Texture> thumbnail,
             std::function<void()> action)
        : x(x), y(y), name(std::move(name)), thumbnail(std::move(thumbnail)),
          action(std::move(action)) {}

    int x;
    int y;
    std::string name;
    /// May be empty.
    std::shared_ptr<Ombrix::Texture> thumbnail;
    std::function<void()> action;
    bool hovered = false;
};

} // namespace Demo

#include "demo/Game.hpp"

#include <exception>
#include <iostream>

int main(int, char**) {
    Demo::Game game;
    // The engine has already logged what went wrong; say it on the console too and fail.
    try {
        return Ombrix::Application::run(&game);
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
}

// The whole public API of Ombrix.
#pragma once

#include <Ombrix/audio/Audio.hpp>
#include <Ombrix/audio/Music.hpp>
#include <Ombrix/audio/PlayOptions.hpp>
#include <Ombrix/audio/Sound.hpp>
#include <Ombrix/audio/Voice.hpp>
#include <Ombrix/core/Application.hpp>
#include <Ombrix/core/State.hpp>
#include <Ombrix/events/Event.hpp>
#include <Ombrix/events/EventHandlerContainer.hpp>
#include <Ombrix/events/EventManager.hpp>
#include <Ombrix/events/GamepadEvent.hpp>
#include <Ombrix/events/HandlerManager.hpp>
#include <Ombrix/input/Gamepad.hpp>
#include <Ombrix/input/GamepadControl.hpp>
#include <Ombrix/log/FileLogger.hpp>
#include <Ombrix/log/Log.hpp>
#include <Ombrix/log/Logger.hpp>
#include <Ombrix/render/FreeTypeFont.hpp>
#include <Ombrix/render/Shader.hpp>
#include <Ombrix/render/Sprite.hpp>
#include <Ombrix/render/SpriteBatch.hpp>
#include <Ombrix/render/Texture.hpp>

// The whole public API of Ombrix.
#pragma once

#include <Ombrix/core/Application.hpp>
#include <Ombrix/core/State.hpp>
#include <Ombrix/events/Event.hpp>
#include <Ombrix/events/EventHandlerContainer.hpp>
#include <Ombrix/events/EventManager.hpp>
#include <Ombrix/events/HandlerManager.hpp>
#include <Ombrix/log/FileLogger.hpp>
#include <Ombrix/log/Log.hpp>
#include <Ombrix/log/Logger.hpp>
#include <Ombrix/render/Font.hpp>
#include <Ombrix/render/FreeTypeFont.hpp>
#include <Ombrix/render/Shader.hpp>
#include <Ombrix/render/Sprite.hpp>
#include <Ombrix/render/SpriteBatch.hpp>
#include <Ombrix/render/Texture.hpp>

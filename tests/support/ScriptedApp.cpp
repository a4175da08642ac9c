/*
 * Each engine callback appends its name to the journal in call order, then runs its hook when one
 * is set. update also records its step and counts calls before the hook, so the first onUpdate
 * call receives 1.
 */
#include "support/ScriptedApp.hpp"

namespace OmbrixTest {

void ScriptedApp::initialize() {
    journal.push_back("initialize");
    if (onInitialize) {
        onInitialize();
    }
}

void ScriptedApp::loadContent() {
    journal.push_back("loadContent");
    if (onLoadContent) {
        onLoadContent();
    }
}

void ScriptedApp::update(float dt) {
    journal.push_back("app update");
    lastDt = dt;
    ++updates;
    if (onUpdate) {
        onUpdate(updates);
    }
}

void ScriptedApp::render() {
    journal.push_back("app render");
}

void ScriptedApp::postRender() {
    journal.push_back("post render");
}

} // namespace OmbrixTest

#pragma once

class QWidget;

// What a scripted demo run does in a screen before it is photographed, so that the picture
// shows the screen at work rather than empty: the journal browser lists the last month. The
// host links nothing of the modules; it reaches their controls by objectName through Qt.
namespace demo_steps {

// Acts on every visible screen that has a demo step; returns whether any did.
bool prepareVisibleScreens();

} // namespace demo_steps

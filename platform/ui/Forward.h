/*
 * Declares the ui classes by name, so headers can use pointers and references to them without
 * including their definitions.
 */
#pragma once

namespace ui {
class Responder;
class View;
class Window;
class Layer;
class ShapeLayer;
class GradientLayer;
class Screen;
class Device;
class TraitCollection;
class Touch;
class Event;
class GestureRecognizer;
class ViewOwner;
class ViewController;
class Renderer;
class Control;
class Button;
class Label;
class ImageView;
namespace testing {
    class Harness;
    class TouchScript;
    class Script;
}
}

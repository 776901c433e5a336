/*
 * Draws a console message as a complete 2D pass of its own.
 */
#include "ui/console_message.h"

#include "core/console/console.h"
#include "graphics/render_flags.h"
#include "ui/draw_2d.h"
#include "ui/frontend_icons.h"
#include "ui/text_draw.h"

namespace UiConsoleMessage {

void Install() { Console::messageDrawer = Draw; }

void Draw(const char* text) {
    Ui2D::SetOrtho43();
    // Has to follow SetOrtho43, which ends any pending batch; Reset forgets the mode without
    // flushing it.
    Ui2D::Reset();
    // No culling, no depth, alpha blending.
    Render::SetRenderFlags(0x11002u);
    UiText::Draw(Vec2{0.0f, 0.0f}, Vec2{1.0f, 0.75f}, TextStyle::Default(), text, UiText::kWrap);
    UiText::DrawQueuedIcons();
    UiText::ClearIcons();
    Ui2D::End();
}

}  // namespace UiConsoleMessage

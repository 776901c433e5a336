/*
 * Binds the drawing table to the toolkit's functions, listed in the order of the fields of
 * Backend.
 */
#include "frontend/frontend_draw.h"

#include "ui/shapes.h"
#include "ui/sprites.h"
#include "ui/text_draw.h"

namespace FrontendDraw {

const Backend kToolkit = {UiRect::DrawEx, UiRect::Draw, UiText::DrawLine, UiText::Draw, UiSprite::Draw,
                          UiSprite::DrawTexture};
const Backend* backend = &kToolkit;

}  // namespace FrontendDraw

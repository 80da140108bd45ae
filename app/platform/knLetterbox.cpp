/*
 * Fit scales the picture into the window and centres it, and ToPicture undoes that scale and
 * offset for a single point. A size that is not positive gives an all-zero box, for which
 * ToPicture answers false.
 */
#include "platform/knLetterbox.h"

knLetterbox knLetterbox::Fit(float windowWidth, float windowHeight, float pictureWidth, float pictureHeight) {
    knLetterbox box;
    if (windowWidth <= 0.0f || windowHeight <= 0.0f || pictureWidth <= 0.0f || pictureHeight <= 0.0f)
        return box;
    const float scaleX = windowWidth / pictureWidth;
    const float scaleY = windowHeight / pictureHeight;
    // The smaller ratio keeps both sides inside. A 1024x768 picture in a 1920x1080 window has
    // ratios 1.875 and 1.40625, so the box is 1440x1080 at x 240.
    const float scale = scaleX < scaleY ? scaleX : scaleY;
    box.width = pictureWidth * scale;
    box.height = pictureHeight * scale;
    box.x = (windowWidth - box.width) / 2.0f;
    box.y = (windowHeight - box.height) / 2.0f;
    return box;
}

bool knLetterbox::ToPicture(float windowX, float windowY, float pictureWidth, float pictureHeight, float& x,
                            float& y) const {
    if (width <= 0.0f || height <= 0.0f) return false;
    // The parameters hide the members, hence this->. Both results are written even for a point in
    // a bar. In the 1440 wide box at 240, window x 960 gives 720 * 1024 / 1440 = 512.
    x = (windowX - this->x) * pictureWidth / width;
    y = (windowY - this->y) * pictureHeight / height;
    return x >= 0.0f && y >= 0.0f && x <= pictureWidth && y <= pictureHeight;
}

#pragma once

// Where a picture of fixed aspect sits in a window of any size: as large as
// fits, centred, with bars on the two sides that are left over.
struct knLetterbox {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    // The box for a picture of aspect pictureWidth : pictureHeight in a
    // window of windowWidth x windowHeight (y from the top).
    static knLetterbox Fit(float windowWidth, float windowHeight, float pictureWidth, float pictureHeight);
    // A window point in the picture's own units (pictureWidth x pictureHeight);
    // false when it lies in a bar.
    bool ToPicture(float windowX, float windowY, float pictureWidth, float pictureHeight, float& x,
                   float& y) const;
};

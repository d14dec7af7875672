#pragma once

#include <QPixmap>

namespace tellaro {

// The pictures of the audio window's nine buttons (1 save, 2 rewind,
// 3 forward, 4 play, 5 stop, 6 record, 7 erase, 8 revert, 9 record mode),
// drawn rather than stored so they stay sharp at any scale. Button 9 shows
// the current record mode: overwrite (recordMode 1) or insert (0). An unknown
// button gives an empty picture of the same size.
QPixmap AudioButtonPicture(int button, int recordMode = 1);

// The side of every picture, in device-independent pixels.
inline constexpr int AudioButtonPictureSize = 20;

} // namespace tellaro

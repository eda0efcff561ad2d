#pragma once

// What the state cell of a device row shows.
enum CameraIconState : int {
    CAMERA_ICON_CONNECTED = 0, // ":/state/connected"
    CAMERA_ICON_UNCONNECT = 1, // ":/state/unconnect"
    CAMERA_ICON_DIFF = 2,      // ":/state/diff"
    CAMERA_ICON_REBOOT = 3,    // the animation ":/state/reboot"; so is any other value
};

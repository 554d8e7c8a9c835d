// The switches between the lists with a slide: the outgoing picture, the folder list
// coming in from either side, and the list-only chooser's way from the folder browser to
// the media list and back. Window thread; changes the view, folder and list state.
#pragma once

// The current view (without its bars) as the outgoing picture of the next slide.
void SnapshotScreen();
// The folder list now loaded comes in over the outgoing picture: 1 from the right, 2
// from the left.
void SlideFolderList(int direction);
// The media list of BrowseFolder comes in from the right over the folder list.
// snapshotTaken: the outgoing picture is already there (a folder row was entered).
void BrowserToMediaList(bool snapshotTaken = false);
// Back from the media list to the folder list of ReturnFolder, from the left.
void MediaListToBrowser();

#pragma once

// Receives the tracker's events. Each operation gets the blob's centroid truncated to
// whole pixels, its id and its order: how many current blobs have a smaller id.
class ofxCvBlobListener {
public:
    virtual void blobOn(int x, int y, int id, int order) = 0;
    virtual void blobMoved(int x, int y, int id, int order) = 0;
    virtual void blobOff(int x, int y, int id, int order) = 0;

protected:
    // The tracker only borrows its listener and never deletes it through this interface.
    ~ofxCvBlobListener() = default;
};

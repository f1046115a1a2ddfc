/*
 * Opens a 720 by 616 window and runs testApp in it.
 */
#include "ofMain.h"
#include "testApp.h"

int main() {
    ofAppGlutWindow window;
    ofSetupOpenGL(&window, 720, 616, OF_WINDOW);
    ofRunApp(new testApp);
    return 0;
}

#pragma once

// Linking test_support_browser prepares the process for a real Chromium before main runs: no sandbox (it
// refuses to run as root), no GPU, the offscreen platform unless one was asked for. ASan skips the faults
// of Chromium's own, uninstrumented code. Programs with their own main may call this again; it only fills in
// what the environment leaves empty.
void useOffscreenChromium();

#pragma once

// What the fake SDK's objects share inside the library: the cameras, the search
// settings, the counters and the call log. Not part of the control API.

#include <atomic>
#include <chrono>
#include <initializer_list>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "FakeSdk.h"

namespace fakesdk::detail {

void Log(const std::string& object, const std::string& op, std::string args = {});
// The calling thread's end is counted for WaitForUploadThreadsEnded.
void NoteUploadThread();
// Argument texts for the log.
std::string Text(bool value);
std::string Text(const char* value);
std::string Join(std::initializer_list<std::string> parts);

// The cameras that searches find, in MAC order.
std::vector<Camera*> FoundCameras();
std::set<std::string> FoundModels();

// Waits while searches are held, then for the search delay. False when `stop`
// became true meanwhile (the SDK object is going away).
bool PassSearchGate(const std::atomic<bool>& stop);
// Wakes every search waiting in PassSearchGate (after a stop was set).
void WakeSearches();

bool StreamCreationFails();
// The layer fake streams play through, both null when none.
std::pair<StreamCreateFn, StreamReleaseFn> StreamPlayThrough();
std::string NextStreamName();

void SetSdkAlive(bool alive);
void CountDevice(int delta);
void CountStream(int delta);

// Drops cameras and settings (the log is emptied apart).
void ClearWorld();
void ReleaseAllLatches();

} // namespace fakesdk::detail

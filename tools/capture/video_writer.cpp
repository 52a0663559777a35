// ffmpeg as a child process: posix_spawn with a pipe for the frames, waitpid for the result.
#include "video_writer.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

extern char** environ;

namespace {

// Starts ffmpeg with `args` (without the program name); stdin from `stdinFd` when >= 0,
// stdout to /dev/null. Returns the child's pid or -1.
pid_t SpawnFfmpeg(const std::vector<std::string>& args, int stdinFd, int closeFd) {
  std::vector<char*> argv;
  std::string program = "ffmpeg";
  argv.push_back(program.data());
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (stdinFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdinFd, 0);
  else posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (closeFd >= 0) posix_spawn_file_actions_addclose(&actions, closeFd);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  // NOTE: a process group of its own keeps a terminal's Ctrl-C, which goes to the whole
  // foreground group, from ending the encoder: the capture stops on it and closes its pipes,
  // and the encoder then finishes the file.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, "ffmpeg", &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

bool WaitOk(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool WriteAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Options that keep ffmpeg's output the same from run to run (no version strings or dates).
void Bitexact(std::vector<std::string>* args) {
  for (const char* a : {"-fflags", "+bitexact", "-flags", "+bitexact", "-map_metadata", "-1"})
    args->push_back(a);
}

}  // namespace

std::string TempFile(const char* suffix) {
  const char* dir = std::getenv("TMPDIR");
  std::string path = std::string(dir && *dir ? dir : "/tmp") + "/kestralune-capture-XXXXXX" + suffix;
  std::vector<char> name(path.begin(), path.end());
  name.push_back('\0');
  int fd = mkstemps(name.data(), static_cast<int>(std::strlen(suffix)));
  if (fd < 0) return std::string();
  close(fd);
  return std::string(name.data());
}

bool FfmpegAvailable() {
  pid_t pid = SpawnFfmpeg({"-hide_banner", "-version"}, -1, -1);
  return pid > 0 && WaitOk(pid);
}

// Frames queued for the pipe. The drawing thread fills spare buffers; the writer thread
// sends them in order and hands the buffers back.
struct VideoFrameQueue {
  static constexpr size_t kDepth = 3;
  std::mutex lock;
  std::condition_variable changed;
  std::deque<std::vector<uint8_t>> pending;  // in order, oldest first
  std::vector<std::vector<uint8_t>> spare;
  bool closing = false;
  bool failed = false;
  std::thread writer;
};

namespace {

void WriterThread(VideoFrameQueue* q, int fd) {
  std::unique_lock<std::mutex> hold(q->lock);
  for (;;) {
    q->changed.wait(hold, [q] { return !q->pending.empty() || q->closing; });
    if (q->pending.empty()) return;  // closing with nothing left
    std::vector<uint8_t> frame = std::move(q->pending.front());
    q->pending.pop_front();
    const bool skip = q->failed;
    hold.unlock();
    const bool ok = skip || WriteAll(fd, frame.data(), frame.size());
    hold.lock();
    if (!ok) q->failed = true;
    q->spare.push_back(std::move(frame));
    q->changed.notify_all();
  }
}

// Starts an ffmpeg that reads its input from a new pipe; the write end goes to `*pipeOut`.
bool StartEncoder(const std::vector<std::string>& args, pid_t* child, int* pipeOut, std::string* error) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    *error = std::string("cannot create a pipe: ") + std::strerror(errno);
    return false;
  }
  *child = SpawnFfmpeg(args, fds[0], fds[1]);
  close(fds[0]);
  if (*child < 0) {
    close(fds[1]);
    *error = "cannot start ffmpeg (is it installed and in PATH?)";
    return false;
  }
  *pipeOut = fds[1];
  return true;
}

// Closes the pipe into an encoder and waits for it; true when it ended well.
bool EndEncoder(pid_t* child, int* pipe) {
  if (*pipe >= 0) close(*pipe);
  *pipe = -1;
  const bool ok = *child > 0 && WaitOk(*child);
  *child = -1;
  return ok;
}

// Stops the writer thread after it has sent (or, once failed, dropped) every queued frame.
void StopWriter(VideoWriter* video) {
  VideoFrameQueue* q = video->queue;
  if (!q) return;
  {
    std::lock_guard<std::mutex> hold(q->lock);
    q->closing = true;
  }
  q->changed.notify_all();
  q->writer.join();
  if (q->failed) video->failed = true;
  delete q;
  video->queue = nullptr;
}

}  // namespace

bool VideoOpen(VideoWriter* video, int width, int height, int fps, int sampleRate, std::string* error) {
  // A failing encoder closes its pipe: report it as an error instead of dying of SIGPIPE.
  std::signal(SIGPIPE, SIG_IGN);
  *video = VideoWriter{};
  video->width = width;
  video->height = height;
  video->fps = fps;
  video->tempVideo = TempFile(".mp4");
  video->tempAudio = TempFile(".m4a");
  if (video->tempVideo.empty() || video->tempAudio.empty()) {
    *error = std::string("cannot create a temporary file: ") + std::strerror(errno);
    if (!video->tempVideo.empty()) std::remove(video->tempVideo.c_str());
    return false;
  }
  std::vector<std::string> args = {
      "-hide_banner", "-loglevel", "error", "-y",
      "-f", "rawvideo", "-pix_fmt", "rgb24",
      "-s", std::to_string(width) + "x" + std::to_string(height),
      "-framerate", std::to_string(fps), "-i", "pipe:0",
      // x264's fastest analysis with the three tools that buy the most size for the least
      // time (CABAC, B-frames, the deblocking filter): the encoder shares two cores with the
      // software rasteriser, and a whole show's capture spends most of its time there.
      "-an", "-c:v", "libx264", "-preset", "ultrafast",
      "-x264-params", "cabac=1:bframes=3:b-adapt=0:no-deblock=0", "-crf", "18", "-pix_fmt", "yuv420p",
      // The colour conversion runs in slices on every core, beside the encoder's threads.
      "-filter_threads", "0"};
  // yuv420p needs even sizes: an odd edge gets one black line.
  if (width % 2 != 0 || height % 2 != 0) {
    args.push_back("-vf");
    args.push_back("pad=ceil(iw/2)*2:ceil(ih/2)*2");
  }
  Bitexact(&args);
  args.push_back(video->tempVideo);
  // The sound is encoded while the show runs, by a second ffmpeg of its own, so the end of a
  // capture only has to put the two streams in one file.
  std::vector<std::string> audioArgs = {
      "-hide_banner", "-loglevel", "error", "-y",
      "-f", "s16le", "-ar", std::to_string(sampleRate), "-ac", "2", "-i", "pipe:0",
      "-c:a", "aac", "-b:a", "192k"};
  Bitexact(&audioArgs);
  audioArgs.push_back(video->tempAudio);
  if (!StartEncoder(args, &video->child, &video->pipe, error) ||
      !StartEncoder(audioArgs, &video->audioChild, &video->audioPipe, error)) {
    VideoAbort(video);
    return false;
  }
  video->queue = new VideoFrameQueue;
  video->queue->writer = std::thread(WriterThread, video->queue, video->pipe);
  return true;
}

bool VideoWriteFrame(VideoWriter* video, const uint8_t* rgb) {
  VideoFrameQueue* q = video->queue;
  if (video->failed || video->pipe < 0 || !q) return false;
  const size_t size = static_cast<size_t>(video->width) * video->height * 3;
  std::vector<uint8_t> frame;
  {
    std::unique_lock<std::mutex> hold(q->lock);
    q->changed.wait(hold, [q] { return q->pending.size() < VideoFrameQueue::kDepth || q->failed; });
    if (q->failed) {
      video->failed = true;
      return false;
    }
    if (!q->spare.empty()) {
      frame = std::move(q->spare.back());
      q->spare.pop_back();
    }
  }
  frame.assign(rgb, rgb + size);
  {
    std::lock_guard<std::mutex> hold(q->lock);
    q->pending.push_back(std::move(frame));
  }
  q->changed.notify_all();
  video->frames += 1;
  return true;
}

bool VideoWriteAudio(VideoWriter* video, const int16_t* stereo, int frames) {
  if (video->audioFailed || video->audioPipe < 0) return false;
  if (frames <= 0) return true;
  if (!WriteAll(video->audioPipe, reinterpret_cast<const uint8_t*>(stereo), static_cast<size_t>(frames) * 4)) {
    video->audioFailed = true;
    return false;
  }
  return true;
}

bool VideoFinish(VideoWriter* video, const std::string& outputPath, std::string* error) {
  StopWriter(video);
  const bool encoded = EndEncoder(&video->child, &video->pipe);
  const bool sound = EndEncoder(&video->audioChild, &video->audioPipe);
  bool ok = encoded && sound && !video->failed && !video->audioFailed;
  if (!ok) {
    *error = encoded && !video->failed ? "ffmpeg failed while encoding the sound"
                                       : "ffmpeg failed while encoding the video";
  } else {
    std::vector<std::string> args = {"-hide_banner", "-loglevel", "error", "-y",
                                     "-i", video->tempVideo, "-i", video->tempAudio,
                                     "-map", "0:v", "-map", "1:a", "-c", "copy", "-movflags", "+faststart"};
    Bitexact(&args);
    args.push_back(outputPath);
    pid_t pid = SpawnFfmpeg(args, -1, -1);
    ok = pid > 0 && WaitOk(pid);
    if (!ok) *error = "ffmpeg failed while adding the sound to " + outputPath;
  }
  std::remove(video->tempVideo.c_str());
  std::remove(video->tempAudio.c_str());
  return ok;
}

void VideoAbort(VideoWriter* video) {
  if (video->queue) {
    {
      // Nothing queued is wanted any more.
      std::lock_guard<std::mutex> hold(video->queue->lock);
      video->queue->failed = true;
    }
    StopWriter(video);
  }
  EndEncoder(&video->child, &video->pipe);
  EndEncoder(&video->audioChild, &video->audioPipe);
  if (!video->tempVideo.empty()) std::remove(video->tempVideo.c_str());
  if (!video->tempAudio.empty()) std::remove(video->tempAudio.c_str());
}

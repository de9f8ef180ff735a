/* Real-time pacing for Wine's captured mix: copies stdin to a file no faster than a byte rate. */
/* ALSA's file plugin writes the mix into our stdin; a small pipe and a paced reader make the     */
/* null device play in real time instead of several times faster.                                 */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static double Seconds(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (double)now.tv_sec + (double)now.tv_nsec / 1e9;
}

static int WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    data += n;
    size -= (size_t)n;
  }
  return 0;
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: %s OUTPUT BYTES_PER_SECOND\n", argv[0]);
    return 2;
  }
  double rate = strtod(argv[2], NULL);
  if (rate <= 0) {
    fprintf(stderr, "pace_reader: bad rate %s\n", argv[2]);
    return 2;
  }
  int out = open(argv[1], O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out < 0) {
    fprintf(stderr, "pace_reader: cannot open %s: %s\n", argv[1], strerror(errno));
    return 1;
  }
  /* The writer can run ahead of real time only by what the pipe holds. */
  fcntl(STDIN_FILENO, F_SETPIPE_SZ, 4096);

  char buffer[1024];
  double start = Seconds();
  double total = 0;
  for (;;) {
    ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (WriteAll(out, buffer, (size_t)n) != 0) break;
    total += (double)n;
    double ahead = total / rate - (Seconds() - start);
    if (ahead > 0) {
      struct timespec wait = {(time_t)ahead, (long)((ahead - (double)(time_t)ahead) * 1e9)};
      while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
      }
    }
  }
  close(out);
  return 0;
}

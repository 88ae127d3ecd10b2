/* The near-physical limit of a drawing listing: for every file named on standard input,
 * open it, read its stamp and image address, the preview directory and the first 80 bytes
 * of its header-data entry, and close it. No checks beyond what keeps it from crashing. */
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

int main(void) {
  /* The names are read first so that only the file work is timed, as in drawing_bench. */
  static char names[20000][512];
  int total = 0;
  while (total < 20000 && fgets(names[total], sizeof names[0], stdin)) {
    names[total][strcspn(names[total], "\n")] = 0;
    ++total;
  }
  struct timespec t0, t1;
  clock_gettime(CLOCK_MONOTONIC, &t0);
  unsigned char head[32], dir[1 + 127 * 9], rec[80];
  long files = 0, records = 0;
  for (int k = 0; k < total; ++k) {
    const char* path = names[k];
    int fd = open(path, O_RDONLY);
    if (fd < 0) continue;
    ++files;
    if (pread(fd, head, 17, 0) == 17 && memcmp(head, "AC10", 4) == 0) {
      uint32_t address;
      memcpy(&address, head + 13, 4);
      ssize_t n = pread(fd, dir, sizeof dir, (off_t)address + 20);
      for (int i = 0; n > 0 && i < (signed char)dir[0] && 1 + 9 * i + 9 <= n; ++i) {
        uint32_t start;
        memcpy(&start, dir + 1 + 9 * i + 1, 4);
        if (dir[1 + 9 * i] == 1 && pread(fd, rec, 80, start) == 80) {
          ++records;
          break;
        }
      }
    }
    close(fd);
  }
  clock_gettime(CLOCK_MONOTONIC, &t1);
  printf("min: %ld files, %ld records in %.4f s\n", files, records,
         (double)(t1.tv_sec - t0.tv_sec) + (double)(t1.tv_nsec - t0.tv_nsec) / 1e9);
  return 0;
}

/* An audit module for the dynamic linker (LD_AUDIT): it appends one line per
 * object a process maps, the program itself included, to the file that
 * WARELOFT_DEPCHECK_LOG names, so that check-deps can tell which packages a
 * test run used. It works without ptrace rights and beside the sanitizers.
 *
 * A line is "<kind>\t<path>\t<program>\n", kind being "exe" (the program),
 * "script" (the script an interpreter runs) or "lib" (a library or plug-in).
 *
 * It runs before the program's own libraries are set up and in a link-map
 * namespace of its own, so it allocates nothing. The file is opened for each
 * line, since a program may close every descriptor it did not open itself. The linker ignores LD_AUDIT in setuid programs; the
 * tests start none (the private buses activate without the setuid helper).
 * Files read without the linker, such as fonts, are not seen. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <link.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static char program[4096];

static void append(const char *kind, const char *path)
{
    const char *log = getenv("WARELOFT_DEPCHECK_LOG");
    if (!log || !*log)
        return;
    char line[3 * 4096];
    size_t k = strlen(kind), p = strlen(path), e = strlen(program);
    if (k + p + e + 3 > sizeof line)
        return;
    memcpy(line, kind, k);
    line[k] = '\t';
    memcpy(line + k + 1, path, p);
    line[k + 1 + p] = '\t';
    memcpy(line + k + 2 + p, program, e);
    line[k + 2 + p + e] = '\n';
    /* O_APPEND and a single write keep the lines of parallel processes whole. */
    int fd = open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    ssize_t written = write(fd, line, k + p + e + 3);
    (void)written;
    close(fd);
}

/* An interpreter started through "#!" or by hand gets the script as its first
 * argument that is not an option: note it when that is an absolute path to a
 * file that starts with "#!". */
static void noteScript(void)
{
    char args[8192];
    int fd = open("/proc/self/cmdline", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    ssize_t n = read(fd, args, sizeof args - 1);
    close(fd);
    if (n <= 0)
        return;
    args[n] = '\0';
    const char *end = args + n;
    const char *arg = args + strlen(args) + 1; /* past argv[0] */
    while (arg < end && arg[0] == '-')
        arg += strlen(arg) + 1;
    if (arg >= end || arg[0] != '/')
        return;
    char head[2];
    fd = open(arg, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    n = read(fd, head, sizeof head);
    close(fd);
    if (n == 2 && head[0] == '#' && head[1] == '!')
        append("script", arg);
}

unsigned int la_version(unsigned int version)
{
    ssize_t n = readlink("/proc/self/exe", program, sizeof program - 1);
    program[n > 0 ? n : 0] = '\0';
    return version < LAV_CURRENT ? version : LAV_CURRENT;
}

unsigned int la_objopen(struct link_map *map, Lmid_t lmid, uintptr_t *cookie)
{
    (void)lmid;
    (void)cookie;
    if (!map->l_name || !*map->l_name) {
        /* The program itself: the linker gives it no name. */
        if (program[0] && map->l_prev == NULL) {
            append("exe", program);
            noteScript();
        }
    } else if (map->l_name[0] == '/') {
        /* Names without a slash (the vDSO) are no files. */
        append("lib", map->l_name);
    }
    /* No symbol bindings asked for: the linker adds no cost per call. */
    return 0;
}

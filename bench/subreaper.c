/* subreaper PROGRAM [ARG...]: runs PROGRAM, and reaps the processes it
 * started that end with it. Wine's launcher starts the Windows program as a
 * process of its own, which is orphaned at once; as the subreaper, this
 * process gets it as a child, so the peak memory that GNU time reports of
 * this process's children is the program's too. Once PROGRAM has ended,
 * what has ended with it is reaped (the Windows program, whose end the
 * launcher waits for); what still runs (Wine's desktop, which stays a while
 * after its last window) is left to run. Exits with PROGRAM's status. */
#include <errno.h>
#include <stdio.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: subreaper PROGRAM [ARG...]\n");
        return 2;
    }
    if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) {
        perror("subreaper: prctl");
        return 2;
    }
    const pid_t child = fork();
    if (child < 0) {
        perror("subreaper: fork");
        return 2;
    }
    if (child == 0) {
        execvp(argv[1], argv + 1);
        perror("subreaper: exec");
        _exit(127);
    }
    int status = 0, childStatus = 0;
    pid_t pid;
    while ((pid = wait(&status)) != child)
        if (pid < 0 && errno != EINTR)
            return 2;
    childStatus = status;
    /* The Windows program has ended, but its process may still be on its
     * way out: up to 100 ms for it, no wait once one more process is reaped. */
    int reaped = 0;
    for (int ms = 0; ms < 100;) {
        pid = waitpid(-1, &status, WNOHANG);
        if (pid > 0) {
            reaped = 1;
        } else if (pid < 0 || reaped) {
            break;
        } else {
            const struct timespec millisecond = {0, 1000000};
            nanosleep(&millisecond, NULL);
            ++ms;
        }
    }
    return WIFEXITED(childStatus) ? WEXITSTATUS(childStatus) : 128 + WTERMSIG(childStatus);
}

/*
 * RunnerException - a failure while compiling or uploading a sketch for a
 * Zorvik board, with the file and line it points at when it has one.
 *
 * Part of the Zorvik editor extension.
 */
package processing.app.debug;

public class RunnerException extends Exception {
    private static final long serialVersionUID = 1L;

    private final String file;
    private final int line;
    private boolean hideStackTrace = true;

    public RunnerException(String message) {
        this(message, null, -1);
    }

    public RunnerException(String message, String file, int line) {
        super(message);
        this.file = file;
        this.line = line;
    }

    public String getFile() {
        return file;
    }

    public int getLine() {
        return line;
    }

    public boolean hasLocation() {
        return file != null && line >= 0;
    }

    public boolean isStackTraceHidden() {
        return hideStackTrace;
    }

    public void showStackTrace() {
        hideStackTrace = false;
    }

    public String toString() {
        if (!hasLocation())
            return getMessage();
        return file + ":" + (line + 1) + ": " + getMessage();
    }
}

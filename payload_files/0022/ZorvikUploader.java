/*
 * ZorvikUploader - hands a freshly built sketch to the Zorvik loader. The
 * editor never talks to the board itself: zorvik_post_compile tells the
 * loader where the new HEX file is, and zorvik_reboot asks a board that runs
 * a sketch to enter its bootloader so the loader can program it.
 *
 * Part of the Zorvik editor extension.
 */
package processing.app.debug;

import java.io.BufferedReader;
import java.io.File;
import java.io.IOException;
import java.io.InputStreamReader;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;

public class ZorvikUploader {
    private final File toolsFolder;
    private final Map<String, String> board;
    private final StringBuilder output = new StringBuilder();

    public ZorvikUploader(File toolsFolder, Map<String, String> board) {
        this.toolsFolder = toolsFolder;
        this.board = board;
    }

    public String getOutput() {
        return output.toString();
    }

    private String tool(String name) {
        File exe = new File(toolsFolder, name + ".exe");
        if (!exe.exists())
            exe = new File(toolsFolder, name);
        return exe.getPath();
    }

    /** Uploads the HEX file; serialPort may be null when no port is chosen. */
    public boolean upload(File hex, String serialPort, boolean verbose) throws RunnerException {
        HexImage image = new HexImage(hex);
        image.read();
        long maximum = 0;
        String size = board.get("upload.maximum_size");
        if (size != null)
            maximum = Long.parseLong(size.trim());
        if (maximum > 0 && image.getHighestAddress() > maximum)
            throw new RunnerException("Sketch too big for " + board.get("name") + ": "
                                      + image.describe(maximum));

        List<String> post = new ArrayList<String>();
        post.add(tool("zorvik_post_compile"));
        post.add("-hex=" + hex.getPath());
        post.add("-tools=" + toolsFolder.getPath());
        post.add("-board=" + board.get("build.board"));
        if (verbose)
            post.add("-verbose");
        run(post);

        if (serialPort != null && "true".equals(board.get("upload.reboot_serial"))) {
            List<String> reboot = new ArrayList<String>();
            reboot.add(tool("zorvik_reboot"));
            reboot.add("-port=" + serialPort);
            run(reboot);
        }
        return true;
    }

    private void run(List<String> command) throws RunnerException {
        try {
            ProcessBuilder builder = new ProcessBuilder(command);
            builder.redirectErrorStream(true);
            Process process = builder.start();
            BufferedReader in = new BufferedReader(new InputStreamReader(process.getInputStream()));
            String line;
            while ((line = in.readLine()) != null)
                output.append(line).append('\n');
            in.close();
            if (process.waitFor() != 0)
                throw new RunnerException(new File(command.get(0)).getName() + " failed");
        } catch (IOException e) {
            throw new RunnerException("cannot run " + command.get(0) + ": " + e.getMessage());
        } catch (InterruptedException e) {
            throw new RunnerException("upload interrupted");
        }
    }
}

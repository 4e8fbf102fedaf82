/*
 * Compiler - builds a sketch for a Zorvik board with the avr tools that come
 * with the Arduino folder. The chosen board's build.* settings (and the
 * options picked in the USB Type, CPU Speed and Keyboard Layout menus) give
 * the command lines.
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

public class Compiler {
    private final File toolsFolder;
    private final File coresFolder;
    private final Map<String, String> board;
    private final StringBuilder output = new StringBuilder();
    private boolean verbose;

    public Compiler(File toolsFolder, File coresFolder, Map<String, String> board) {
        this.toolsFolder = toolsFolder;
        this.coresFolder = coresFolder;
        this.board = board;
    }

    public void setVerbose(boolean verbose) {
        this.verbose = verbose;
    }

    public String getOutput() {
        return output.toString();
    }

    private String setting(String key, String fallback) {
        String value = board.get(key);
        return value == null ? fallback : value;
    }

    private List<String> commonFlags() {
        List<String> flags = new ArrayList<String>();
        flags.add("-c");
        flags.add("-g");
        flags.add("-Os");
        flags.add("-w");
        flags.add("-ffunction-sections");
        flags.add("-fdata-sections");
        flags.add("-mmcu=" + setting("build.mcu", "atmega32u4"));
        flags.add("-DF_CPU=" + setting("build.f_cpu", "16000000L"));
        flags.add("-D" + setting("build.usb_mode", "ZK_USB_SERIAL"));
        flags.add("-DKEYBOARD_" + setting("build.keyboard", "US"));
        flags.add("-DARDUINO=" + setting("build.arduino", "100"));
        File core = new File(coresFolder, setting("build.core", "zorvik"));
        flags.add("-I" + core.getPath());
        return flags;
    }

    /** Compiles one source file into the build folder and returns the object file. */
    public File compile(File source, File buildFolder) throws RunnerException {
        String name = source.getName();
        boolean cxx = name.endsWith(".cpp") || name.endsWith(".ino") || name.endsWith(".pde");
        List<String> command = new ArrayList<String>();
        command.add(new File(toolsFolder, cxx ? "avr-g++" : "avr-gcc").getPath());
        command.addAll(commonFlags());
        if (cxx) {
            command.add("-fno-exceptions");
            command.add("-x");
            command.add("c++");
        }
        command.add(source.getPath());
        File object = new File(buildFolder, name + ".o");
        command.add("-o");
        command.add(object.getPath());
        run(command, source.getName());
        return object;
    }

    /** Links the objects and turns the result into the Intel HEX file to upload. */
    public File link(List<File> objects, File buildFolder, String sketchName) throws RunnerException {
        File elf = new File(buildFolder, sketchName + ".elf");
        List<String> command = new ArrayList<String>();
        command.add(new File(toolsFolder, "avr-gcc").getPath());
        command.add("-Os");
        command.add("-Wl,--gc-sections");
        command.add("-mmcu=" + setting("build.mcu", "atmega32u4"));
        command.add("-o");
        command.add(elf.getPath());
        for (File object : objects)
            command.add(object.getPath());
        command.add("-lm");
        run(command, sketchName);

        File hex = new File(buildFolder, sketchName + ".hex");
        List<String> copy = new ArrayList<String>();
        copy.add(new File(toolsFolder, "avr-objcopy").getPath());
        copy.add("-O");
        copy.add("ihex");
        copy.add("-R");
        copy.add(".eeprom");
        copy.add(elf.getPath());
        copy.add(hex.getPath());
        run(copy, sketchName);
        return hex;
    }

    private void run(List<String> command, String what) throws RunnerException {
        if (verbose)
            output.append(join(command)).append('\n');
        try {
            ProcessBuilder builder = new ProcessBuilder(command);
            builder.redirectErrorStream(true);
            Process process = builder.start();
            BufferedReader in = new BufferedReader(new InputStreamReader(process.getInputStream()));
            String line;
            RunnerException first = null;
            while ((line = in.readLine()) != null) {
                output.append(line).append('\n');
                if (first == null)
                    first = parseError(line);
            }
            in.close();
            int status = process.waitFor();
            if (status != 0) {
                if (first != null)
                    throw first;
                throw new RunnerException("Error compiling " + what);
            }
        } catch (IOException e) {
            throw new RunnerException("cannot run " + command.get(0) + ": " + e.getMessage());
        } catch (InterruptedException e) {
            throw new RunnerException("build interrupted");
        }
    }

    /** Turns "file:line: error: text" from gcc into an exception that points at the line. */
    static RunnerException parseError(String line) {
        int error = line.indexOf(": error: ");
        if (error < 0)
            return null;
        String place = line.substring(0, error);
        int colon = place.lastIndexOf(':');
        if (colon < 0)
            return new RunnerException(line.substring(error + 9));
        try {
            String file = place.substring(0, colon);
            int number = Integer.parseInt(place.substring(colon + 1).trim());
            return new RunnerException(line.substring(error + 9), file, number - 1);
        } catch (NumberFormatException e) {
            return new RunnerException(line.substring(error + 9));
        }
    }

    static String join(List<String> words) {
        StringBuilder text = new StringBuilder();
        for (String word : words) {
            if (text.length() > 0)
                text.append(' ');
            text.append(word.indexOf(' ') >= 0 ? "\"" + word + "\"" : word);
        }
        return text.toString();
    }
}

/*
 * HexImage - reads the Intel HEX file that the compiler leaves for a sketch
 * and tells how many bytes of flash it fills, so the editor can warn before
 * an upload that could never fit on the chosen Zorvik board.
 *
 * Part of the Zorvik editor extension.
 */
package processing.app.debug;

import java.io.BufferedReader;
import java.io.File;
import java.io.FileReader;
import java.io.IOException;

public class HexImage {
    private final File file;
    private long lowest = Long.MAX_VALUE;
    private long highest = 0;
    private long dataBytes = 0;
    private int records = 0;

    public HexImage(File file) {
        this.file = file;
    }

    public File getFile() {
        return file;
    }

    /** Reads every record and checks each record's checksum. */
    public void read() throws RunnerException {
        BufferedReader in = null;
        long base = 0;
        int lineNumber = 0;
        try {
            in = new BufferedReader(new FileReader(file));
            String text;
            while ((text = in.readLine()) != null) {
                text = text.trim();
                if (text.length() == 0)
                    continue;
                if (text.charAt(0) != ':' || text.length() < 11 || (text.length() & 1) == 0)
                    throw new RunnerException("not an Intel HEX record", file.getName(), lineNumber);
                int[] bytes = new int[(text.length() - 1) / 2];
                int sum = 0;
                for (int i = 0; i < bytes.length; i++) {
                    bytes[i] = Integer.parseInt(text.substring(1 + 2 * i, 3 + 2 * i), 16);
                    sum += bytes[i];
                }
                if ((sum & 0xff) != 0)
                    throw new RunnerException("bad checksum", file.getName(), lineNumber);
                int count = bytes[0];
                int address = (bytes[1] << 8) | bytes[2];
                int type = bytes[3];
                if (count + 5 != bytes.length)
                    throw new RunnerException("bad record length", file.getName(), lineNumber);
                if (type == 0) {
                    long start = base + address;
                    lowest = Math.min(lowest, start);
                    highest = Math.max(highest, start + count);
                    dataBytes += count;
                } else if (type == 2) {
                    base = (long) ((bytes[4] << 8) | bytes[5]) << 4;
                } else if (type == 4) {
                    base = (long) ((bytes[4] << 8) | bytes[5]) << 16;
                } else if (type == 1) {
                    break;
                }
                records++;
                lineNumber++;
            }
        } catch (IOException e) {
            throw new RunnerException("cannot read " + file.getPath() + ": " + e.getMessage());
        } catch (NumberFormatException e) {
            throw new RunnerException("not a hexadecimal digit", file.getName(), lineNumber);
        } finally {
            if (in != null) {
                try {
                    in.close();
                } catch (IOException ignored) {
                }
            }
        }
    }

    public long getDataBytes() {
        return dataBytes;
    }

    public long getHighestAddress() {
        return highest;
    }

    public long getLowestAddress() {
        return records == 0 ? 0 : lowest;
    }

    public int getRecordCount() {
        return records;
    }

    /** The text the editor shows below the sketch after a build. */
    public String describe(long maximum) {
        StringBuilder text = new StringBuilder();
        text.append("Binary sketch size: ").append(highest).append(" bytes");
        if (maximum > 0)
            text.append(" (of a ").append(maximum).append(" byte maximum)");
        return text.toString();
    }
}

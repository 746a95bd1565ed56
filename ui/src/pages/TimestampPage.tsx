import { useEffect, useState } from "react";
import { Button } from "@/components/ui/button";
import { Input } from "@/components/ui/input";
import { runCommand } from "@/lib/page";
import { readTimestamp } from "./timestamp/readTimestamp";

export const CLOCK_INTERVAL_MS = 1000;

const field = "col-span-4 border-foreground/50";
const label = "col-span-2 self-center font-bold";

function TimestampPage() {
  const [now, setNow] = useState<string | undefined>(undefined);
  const [timestampInput, setTimestampInput] = useState("");
  const [dateTimeResult, setDateTimeResult] = useState("");
  const [dateTimeInput, setDateTimeInput] = useState<string | undefined>(undefined);
  const [timestampResult, setTimestampResult] = useState("");

  useEffect(() => {
    let shown = true;
    const tick = () => {
      void runCommand<string>("get_current_timestamp", {}, (time) => {
        if (shown) setNow(time);
      });
    };
    tick();
    const timer = setInterval(tick, CLOCK_INTERVAL_MS);
    return () => {
      shown = false;
      clearInterval(timer);
    };
  }, []);

  const toDateTime = async () => {
    await runCommand<string>("format_timestamp_to_datetime", { sourceTimestamp: readTimestamp(timestampInput) }, setDateTimeResult);
  };

  // Sent as typed; never typed means the key is absent.
  const toTimestamp = async () => {
    await runCommand<string>("format_datetime_to_timestamp", { sourceString: dateTimeInput }, setTimestampResult);
  };

  return (
    <div className="h-1/2 p-10">
      <div className="mb-4 grid grid-cols-12 gap-4">
        <span className={`${label} text-center`}>当前时间戳:</span>
        <span className="col-span-4 self-center font-bold text-note" data-testid="current-timestamp">
          {now ?? ""}
        </span>
      </div>
      <div className="mb-4 grid grid-cols-12 gap-4">
        <span className={label}>时间戳:</span>
        <Input className={field} placeholder="请输入时间戳。" value={timestampInput} onChange={(e) => setTimestampInput(e.target.value)} />
        <Button className="col-span-2" onClick={() => void toDateTime()}>
          转换
        </Button>
        <Input className={field} readOnly aria-label="时间" value={dateTimeResult} />
      </div>
      <div className="mb-4 grid grid-cols-12 gap-4">
        <span className={label}>时间:</span>
        <Input className={field} placeholder="YYYY-MM-DD HH:MM:SS" value={dateTimeInput ?? ""} onChange={(e) => setDateTimeInput(e.target.value)} />
        <Button className="col-span-2" onClick={() => void toTimestamp()}>
          转换
        </Button>
        <Input className={field} readOnly aria-label="时间戳" value={timestampResult} />
      </div>
    </div>
  );
}

export default TimestampPage;

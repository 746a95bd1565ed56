// A minimal page library: one call through the shell's message entry.
export function invoke(cmd, args = {}) {
  return new Promise((resolve, reject) => {
    const ids = new Uint32Array(2);
    crypto.getRandomValues(ids);
    const [callback, error] = ids;
    const done = () => { delete window[`_${callback}`]; delete window[`_${error}`]; };
    window[`_${callback}`] = (v) => { done(); resolve(v); };
    window[`_${error}`] = (e) => { done(); reject(e); };
    window.__BRENVALE_IPC__({ ...args, cmd, callback, error });
  });
}
window.brenvaleInvoke = invoke;
invoke("get_about_version").then(
  (text) => { document.getElementById("reply").textContent = JSON.parse(text).response_msg; },
  (e) => { document.getElementById("reply").textContent = `failed: ${e}`; });
